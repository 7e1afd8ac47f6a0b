#pragma once
// The touch HUD's counter panel: the bomb count shows only while the bomb button
// does (no bombs to throw in a boat or with the fighting buttons hidden), and the
// panel's backdrop only while one of its counters has something to say. The gun's
// count is shown and hidden by the player controller, which knows what is in hand.
// The panel fits what it shows: the shown counts stack up from its bottom-right
// corner (kept beside the bomb button), each as large as its text, inside a margin.
#include "engine/core/Component.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class AmmunitionReadout : public engine::Component {
public:
    /// The button whose showing the bomb count follows, and the child that shows the count.
    std::string bombButton = "/HUD/TouchControls/Grenade";
    std::string bombCount = "GrenadeAmmunition";
    /// The backdrop's margin around the counts, in canvas units.
    float padding = 10;

    void Start() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<AmmunitionReadout>& t);

private:
    void Apply();
};

}  // namespace saltmarrow
