#pragma once
// The game scene's HUD: the player's on-screen controls, shown while the player
// is enabled, and the pieces the objectives borrow (the run-away hint and the
// bomb countdown of detonation missions).
#include "player/CanvasControllerLink.h"

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class CanvasController : public engine::Component, public CanvasControllerLink {
public:
    static CanvasController* Instance() { return s_Instance.get(); }

    engine::Ref<engine::GameObject> defaultUI;
    std::vector<engine::Ref<engine::GameObject>> specialControls;
    /// The "run!" hint of detonation missions.
    engine::Ref<engine::GameObject> run;
    /// The bomb countdown display.
    engine::Ref<engine::GameObject> timer;

    /// Player on foot: special controls 2, 3 and 4 shown, 0, 1 and 5 hidden.
    void enablePlayerControls() override;
    /// Hides special controls 2, 3 and 4.
    void disablePlayerControls() override;
    /// The HUD is up while the canvas this controller sits on is switched on.
    bool hudShown() const override;
    /// Hides every special control of the live HUD.
    static void disableAllSpecialControls();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CanvasController>& t);

private:
    void ShowSpecial(size_t index, bool shown) const;
    void DisableAllSpecialControlsOfLiveHud();  // the registered form of the class-level operation

    static inline engine::InstanceSlot<CanvasController> s_Instance;
};

}  // namespace saltmarrow
