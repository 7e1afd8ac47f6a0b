#pragma once
// Shows the on-screen stick and buttons below this object only when the touch
// controls are in use (phones, --touch); keyboard, mouse and gamepad players
// get a clear view. While the HUD is put away for a mission panel (start,
// completion, failure) they go with it: a canvas group on this object keeps
// them from being drawn over the panel or taking its touches, and leaves which
// of them show to the HUD controller.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class TouchControlsVisibility : public engine::Component {
public:
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<TouchControlsVisibility>& t);

private:
    void Apply();
    void FollowHud();
    int m_shown = -1;
};

}  // namespace saltmarrow
