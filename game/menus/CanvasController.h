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

    void enablePlayerControls() override;
    void disablePlayerControls() override;

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CanvasController>& t);

private:
    static inline engine::InstanceSlot<CanvasController> s_Instance;
};

}  // namespace saltmarrow
