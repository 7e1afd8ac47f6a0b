/*
 * Each time it is enabled, the element is put at a start position scaled to the screen, and a
 * coroutine moves it to its end position after a second.
 */
#include "game/objectives/TransformDetonateTarget.h"

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace saltmarrow {

void TransformDetonateTarget::OnEnable() {
    m_rect = GetComponent<engine::ui::RectTransform>();
    width = static_cast<float>(engine::Screen::width());
    height = static_cast<float>(engine::Screen::height());
    // At 1920x1080 the start is (-75, -400); at 1280x720 it is about (-50, -267).
    if (m_rect) m_rect->anchoredPosition = {width / defW * -75.0f, height / defH * -400.0f};
    StartCoroutine(SlideIn());
}

engine::Routine TransformDetonateTarget::SlideIn() {
    co_await engine::WaitForSeconds{1.0f};
    const engine::Vector2 start = m_rect ? m_rect->anchoredPosition : engine::Vector2{0, 0};
    const engine::Vector2 end{width / defW * 50.0f, 0};
    float t = 0;
    while (t < 2.0f) {
        // Halving the frame time makes t reach 1 after two seconds. From there w is held at 1, so
        // the element rests at its end until the loop stops at t = 2.
        t += engine::Time::deltaTime() / 2.0f;
        const float w = std::min(t, 1.0f);
        if (m_rect) m_rect->anchoredPosition = start + (end - start) * w;
        co_await engine::NextFrame{};
    }
    if (m_rect) m_rect->anchoredPosition = end;
}

void TransformDetonateTarget::Reflect(engine::TypeBuilder<TransformDetonateTarget>& t) {
    t.Field("width", &TransformDetonateTarget::width);
    t.Field("height", &TransformDetonateTarget::height);
}

}  // namespace saltmarrow
