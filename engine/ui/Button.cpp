/*
 * Routes left clicks, submits and direct calls through Press(), so all three obey the same active
 * and interactable check.
 */
#include "engine/ui/Button.h"

#include "engine/serialize/TypeRegistry.h"

namespace engine::ui {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // The shared hook goes first, so it hears the press before onClick listeners act on it.
    anyPressed.Invoke(this);
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Inherit<Selectable>();
    t.Field("onClick", &Button::onClick);
    t.Operation("Press", &Button::Press);
}

}  // namespace engine::ui
