#include "game/menus/CanvasController.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void CanvasController::Awake() {
    s_Instance.Set(this);
    CanvasControllerLink::current.Set(this);
}

void CanvasController::OnDestroy() {
    CanvasControllerLink::current.Clear(this);
    s_Instance.Clear(this);
}

void CanvasController::enablePlayerControls() {
    if (defaultUI) defaultUI->SetActive(true);
}

void CanvasController::disablePlayerControls() {
    if (defaultUI) defaultUI->SetActive(false);
}

void CanvasController::Reflect(engine::TypeBuilder<CanvasController>& t) {
    t.Field("defaultUI", &CanvasController::defaultUI);
    t.Field("specialControls", &CanvasController::specialControls);
    t.Field("run", &CanvasController::run);
    t.Field("timer", &CanvasController::timer);
    t.Operation("enablePlayerControls", &CanvasController::enablePlayerControls);
    t.Operation("disablePlayerControls", &CanvasController::disablePlayerControls);
}

}  // namespace saltmarrow
