/*
 * Shows and hides the controls of the HUD. Awake enters this object in two slots, its own and that
 * of CanvasControllerLink, so it can be reached through either type, and OnDestroy clears both.
 * The player-control switches and the hide-all call go through ShowSpecial, which works by index
 * into a list filled in the scene.
 */
#include "game/menus/CanvasController.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace saltmarrow {

void CanvasController::Awake() {
    s_Instance.Set(this);
    CanvasControllerLink::current.Set(this);
}

void CanvasController::OnDestroy() {
    CanvasControllerLink::current.Clear(this);
    s_Instance.Clear(this);
}

void CanvasController::OnEnable() {
    if (defaultUI) defaultUI->SetActive(true);
}

// The meaning of each special control is the scene's; the indices are fixed.
void CanvasController::ShowSpecial(size_t index, bool shown) const {
    // A short list or an empty entry is passed over, so a scene may leave controls out.
    if (index < specialControls.size())
        if (engine::GameObject* control = specialControls[index].get()) control->SetActive(shown);
}

void CanvasController::enablePlayerControls() {
    ShowSpecial(0, false);
    ShowSpecial(1, false);
    ShowSpecial(2, true);
    ShowSpecial(3, true);
    ShowSpecial(4, true);
    ShowSpecial(5, false);
}

void CanvasController::disablePlayerControls() {
    ShowSpecial(2, false);
    ShowSpecial(3, false);
    ShowSpecial(4, false);
}

bool CanvasController::hudShown() const {
    // With no Canvas on this object the HUD counts as shown.
    const engine::ui::Canvas* canvas = GetComponent<engine::ui::Canvas>();
    return !canvas || canvas->enabled();
}

// Acts on the instance in the slot, which need not be the object it is called on.
void CanvasController::DisableAllSpecialControlsOfLiveHud() { disableAllSpecialControls(); }

void CanvasController::disableAllSpecialControls() {
    if (CanvasController* hud = Instance())
        for (size_t i = 0; i < hud->specialControls.size(); ++i) hud->ShowSpecial(i, false);
}

void CanvasController::Reflect(engine::TypeBuilder<CanvasController>& t) {
    t.Field("defaultUI", &CanvasController::defaultUI);
    t.Field("specialControls", &CanvasController::specialControls);
    t.Field("run", &CanvasController::run);
    t.Field("timer", &CanvasController::timer);
    t.Operation("enablePlayerControls", &CanvasController::enablePlayerControls);
    t.Operation("disablePlayerControls", &CanvasController::disablePlayerControls);
    t.Operation("disableAllSpecialControls", &CanvasController::DisableAllSpecialControlsOfLiveHud);
}

}  // namespace saltmarrow
