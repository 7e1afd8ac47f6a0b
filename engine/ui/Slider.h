#pragma once
// A value between minValue and maxValue picked by dragging along the widget.
// The fill rectangle stretches to the value and the handle sits at it; a press
// jumps the value to the pointer, a press on the handle grabs it where it was hit.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    /// The value, kept inside [min, max] (rounded when wholeNumbers).
    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0..1 across the range.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnEnable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    static void Reflect(TypeBuilder<Slider>& t);

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    RectTransform* ClickRect() const;

    float m_value = 0.0f;
    Vector2 m_offset{0, 0};
};

}  // namespace engine::ui

#include "engine/serialize/EnumNames.h"
ENGINE_ENUM_NAMES(engine::ui::Slider::Direction, {engine::ui::Slider::Direction::LeftToRight, "LeftToRight"},
                  {engine::ui::Slider::Direction::RightToLeft, "RightToLeft"},
                  {engine::ui::Slider::Direction::BottomToTop, "BottomToTop"},
                  {engine::ui::Slider::Direction::TopToBottom, "TopToBottom"})
