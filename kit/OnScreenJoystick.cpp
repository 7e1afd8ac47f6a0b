/*
 * Turns one pointer's drag over the background into a stick value and moves the handle to match.
 * The pointer that presses first owns the stick until Release, which runs on its up event or on
 * disable; events from other pointers are ignored meanwhile. PointAt stores the input with a
 * length of at most 1, and Horizontal and Vertical read it through the axis choice and snapping.
 */
#include "kit/OnScreenJoystick.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace kit {

using engine::Vector2;

engine::ui::RectTransform* OnScreenJoystick::Background() const {
    if (background) return background.get();
    return GetComponent<engine::ui::RectTransform>();
}

float OnScreenJoystick::Snap(float value, bool horizontal) const {
    if (value == 0) return 0;
    if (axisOptions == AxisOptions::Both) {
        // Snapping to the nearer axis direction: 8 ways become 4 plus diagonals at full tilt.
        const float angle = std::atan2(m_input.y, m_input.x) * engine::Mathf::Rad2Deg;
        // Dropping the sign treats up and down alike; `value` restores the direction. Input (0.9,
        // 0.2) lies at about 12.5 degrees and snaps to (1, 0), while (0.6, 0.5) at about 40
        // degrees gives (1, 1).
        const float a = std::fabs(angle);
        if (horizontal) {
            if (a < 22.5f || a > 157.5f) return value > 0 ? 1.0f : -1.0f;
            if (a > 67.5f && a < 112.5f) return 0;
        } else {
            if (a > 67.5f && a < 112.5f) return value > 0 ? 1.0f : -1.0f;
            if (a < 22.5f || a > 157.5f) return 0;
        }
        return value > 0 ? 1.0f : -1.0f;
    }
    return value > 0 ? 1.0f : -1.0f;
}

float OnScreenJoystick::Horizontal() const {
    if (axisOptions == AxisOptions::Vertical) return 0;
    return snapX ? Snap(m_input.x, true) : m_input.x;
}

float OnScreenJoystick::Vertical() const {
    if (axisOptions == AxisOptions::Horizontal) return 0;
    return snapY ? Snap(m_input.y, false) : m_input.y;
}

void OnScreenJoystick::PointAt(Vector2 screenPosition) {
    engine::ui::RectTransform* bg = Background();
    if (!bg) return;
    const auto local = bg->ScreenToLocal(screenPosition);
    // When the point cannot be mapped, the previous input and handle position stay.
    if (!local) return;
    const engine::Rect r = bg->rect();
    // The lower bound keeps a rectangle of zero size from causing a division by zero.
    const Vector2 radius{std::max(r.width * 0.5f, 1e-3f), std::max(r.height * 0.5f, 1e-3f)};
    // Measured from the rectangle's centre (the pivot need not be in the middle).
    const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    Vector2 input = (*local - centre) / radius;
    // The unused axis is cleared before the length is taken; otherwise (3, 4) in Horizontal mode
    // would be scaled to 0.6 instead of 1.
    if (axisOptions == AxisOptions::Horizontal) input.y = 0;
    if (axisOptions == AxisOptions::Vertical) input.x = 0;
    const float magnitude = glm::length(input);
    // The dead zone only cuts off: input just above it passes at its own value, not rescaled from
    // zero.
    if (!std::isfinite(magnitude) || magnitude <= deadZone) input = {0, 0};
    else if (magnitude > 1) input /= magnitude;
    m_input = input;
    // The handle is anchored at the background's centre.
    if (engine::ui::RectTransform* h = handle.get()) h->anchoredPosition = input * radius * handleRange;
}

void OnScreenJoystick::Release() {
    m_pointer = kNoPointer;
    m_input = {0, 0};
    if (engine::ui::RectTransform* h = handle.get()) h->anchoredPosition = {0, 0};
}

void OnScreenJoystick::OnPointerDown(engine::ui::PointerEventData& e) {
    if (m_pointer != kNoPointer && m_pointer != e.pointerId) return;
    m_pointer = e.pointerId;
    PointAt(e.position);
}

void OnScreenJoystick::OnDrag(engine::ui::PointerEventData& e) {
    if (e.pointerId != m_pointer) return;
    PointAt(e.position);
}

void OnScreenJoystick::OnPointerUp(engine::ui::PointerEventData& e) {
    if (e.pointerId != m_pointer) return;
    Release();
}

// Without this, a stick disabled in mid-drag would keep its tilt and its claim on the pointer.
void OnScreenJoystick::OnDisable() { Release(); }

void OnScreenJoystick::Reflect(engine::TypeBuilder<OnScreenJoystick>& t) {
    t.Field("handleRange", &OnScreenJoystick::handleRange);
    t.Field("deadZone", &OnScreenJoystick::deadZone);
    t.Field("axisOptions", &OnScreenJoystick::axisOptions);
    t.Field("snapX", &OnScreenJoystick::snapX);
    t.Field("snapY", &OnScreenJoystick::snapY);
    t.Field("background", &OnScreenJoystick::background);
    t.Field("handle", &OnScreenJoystick::handle);
}

}  // namespace kit
