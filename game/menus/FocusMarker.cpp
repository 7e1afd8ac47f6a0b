#include "game/menus/FocusMarker.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/PointerEventSystem.h"

namespace saltmarrow {

void FocusMarker::Show(bool shown) const {
    if (engine::GameObject* m = marker.get()) m->SetActive(shown);
}

void FocusMarker::OnSelect(engine::ui::BaseEventData&) { Show(true); }
void FocusMarker::OnDeselect(engine::ui::BaseEventData&) { Show(false); }

// A widget shown again keeps its mark only if it still has the focus.
void FocusMarker::OnEnable() {
    auto* events = engine::ui::PointerEventSystem::current();
    Show(events && events->currentSelectedGameObject() == gameObject());
}

void FocusMarker::OnDisable() { Show(false); }

void FocusMarker::Reflect(engine::TypeBuilder<FocusMarker>& t) { t.Field("marker", &FocusMarker::marker); }

}  // namespace saltmarrow
