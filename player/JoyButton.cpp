/*
 * Records whether a pointer holds the button, and keeps the button in JoyButtonPool while it is
 * enabled.
 */
#include "player/JoyButton.h"

#include "player/JoyButtonPool.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void JoyButton::OnPointerDown(engine::ui::PointerEventData&) { pressed = true; }

void JoyButton::OnPointerUp(engine::ui::PointerEventData&) { pressed = false; }

void JoyButton::OnEnable() {
    JoyButtonPool::Add(this);
    pressed = false;
}

void JoyButton::OnDisable() {
    JoyButtonPool::Remove(this);
    // Cleared so that a button disabled in mid-press doesn't stay held.
    pressed = false;
}

void JoyButton::Reflect(engine::TypeBuilder<JoyButton>& t) { t.Field("pressed", &JoyButton::pressed); }

}  // namespace saltmarrow
