#pragma once
// The HUD controller as the player sees it: it shows the player's controls when
// the player is enabled and hides them when it is disabled. The game scene's HUD
// controller registers itself while it lives.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace saltmarrow {

class CanvasControllerLink {
public:
    virtual ~CanvasControllerLink() = default;
    virtual void enablePlayerControls() = 0;
    virtual void disablePlayerControls() = 0;

    static CanvasControllerLink* Current();
    static void SetCurrent(CanvasControllerLink* hud, engine::Object* owner);
    static void Clear(CanvasControllerLink* hud);

private:
    static CanvasControllerLink* s_hud;
    static engine::Ref<engine::Object> s_owner;
};

}  // namespace saltmarrow
