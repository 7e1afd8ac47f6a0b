/*
 * Implements the tint fade that graphics share. CrossFadeColor only records the end colours, the
 * clock and the duration. tint() works out the present colour from that clock whenever it is
 * asked, so no per-frame update is needed.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Time.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    auto* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color to = target;
    if (!useAlpha) to.a = tint().a;
    // Starting from the tint shown now keeps a fade that interrupts another from jumping. It has
    // to be read before the fields below are overwritten, because tint() computes from them.
    m_tintFrom = duration > 0 ? tint() : to;
    m_tintTo = to;
    m_tintUnscaled = ignoreTimeScale;
    m_tintStart = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    m_tintDuration = std::max(0.0f, duration);
}

Color Graphic::tint() const {
    if (m_tintDuration <= 0) return m_tintTo;
    float now = m_tintUnscaled ? Time::unscaledTime() : Time::time();
    float t = Mathf::Clamp01((now - m_tintStart) / m_tintDuration);
    return Lerp(m_tintFrom, m_tintTo, t);
}

Color Graphic::drawColor() const { return color * tint(); }

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine::ui
