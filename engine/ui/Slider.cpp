/*
 * Converts a pointer position along one axis into a value in a range, and shows that value through
 * the fill and handle anchors. Presses and drags pass through UpdateDrag, which computes a 0 to 1
 * fraction, then SetNormalizedValue and Set, which clamps, redraws and notifies. The grab offset
 * is fixed at press time and reused by the drag events that follow.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace engine::ui {

float Slider::Clamp(float v) const {
    // Sorting the bounds lets a range run backwards: min 10 and max 0 still clamp to 0..10, where
    // std::clamp-style limits need lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return Clamp(m_value); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float n) {
    if (!std::isfinite(n)) return;
    SetValue(Mathf::Lerp(minValue, maxValue, n));
}

void Slider::Set(float v, bool notify) {
    // Read through value(), so merely bringing an out-of-range stored value into range does not
    // count as a change.
    float before = value();
    m_value = Clamp(v);
    UpdateVisuals();
    if (notify && m_value != before) onValueChanged.Invoke(m_value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The stored value may be raw from loading; assigning it directly fits it to the range without
    // notifying.
    m_value = Clamp(m_value);
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();  // min/max/direction are plain fields: follow their changes
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        // A Filled image keeps full anchors and shows n by its fill amount. Otherwise n = 0.25
        // spans 0..0.25, or 0.75..1 when reversed.
        auto* image = fill->GetComponent<Image>();
        if (image && image->type == Image::Type::Filled) image->SetFillAmount(n);
        else if (reversed()) lo[a] = 1 - n;
        else hi[a] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        lo[a] = hi[a] = reversed() ? 1 - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

RectTransform* Slider::ClickRect() const {
    // The handle's anchors are fractions of its parent, so measuring the pointer in that same
    // rectangle makes the two agree.
    if (RectTransform* h = handleRect.get(); h && h->parentRect()) return h->parentRect();
    if (RectTransform* f = fillRect.get(); f && f->parentRect()) return f->parentRect();
    return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = ClickRect();
    if (!area) return;
    auto placement = area->ComputePlacement();
    auto inv = placement.localToScreen.Inverse();
    if (!inv) return;
    Vector2 local = inv->Apply(e.position) - m_offset;
    const int a = axis();
    float size = placement.rect.size()[a];
    if (size <= 0) return;
    // With min -100, size 200 and local 50 this gives 150 / 200 = 0.75, which becomes 0.25 when
    // reversed.
    float n = Mathf::Clamp01((local[a] - placement.rect.min()[a]) / size);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    Selectable::OnPointerDown(e);
    // Cleared so that an earlier handle grab does not shift a press on the track.
    m_offset = {0, 0};
    RectTransform* handle = handleRect.get();
    if (handle && handle->ContainsScreenPoint(e.position)) {
        // Grabbing the handle keeps it under the finger instead of jumping its centre there.
        auto local = handle->ScreenToLocal(e.position);
        if (local) m_offset = *local - handle->rect().center();
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    UpdateDrag(e);
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Inherit<Selectable>();
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("onValueChanged", &Slider::onValueChanged);
    // Loading bypasses Set, so no event fires; OnEnable and Update bring the visuals in line.
    t.template Property<float>(
        "value", [](const Slider& s) { return s.value(); },
        // Kept raw: the range may be read after the value; value() clamps on the way out.
        [](Slider& s, float v) { s.m_value = std::isfinite(v) ? v : 0.0f; });
    t.Operation("SetValue", &Slider::SetValue);
}

}  // namespace engine::ui
