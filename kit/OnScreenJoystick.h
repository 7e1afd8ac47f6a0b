#pragma once
// A fixed-position on-screen stick. It sits on the stick's background (a UI
// object); touching or dragging inside moves the handle and yields horizontal and
// vertical values in -1..1. Values inside the dead zone read as 0; handleRange
// scales how far the handle travels compared to the background's radius. Only
// the finger that pressed the stick drives it until it lifts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/serialize/EnumNames.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class RectTransform;
}

namespace kit {

enum class AxisOptions { Both, Horizontal, Vertical };

}  // namespace kit

ENGINE_ENUM_NAMES(kit::AxisOptions, {kit::AxisOptions::Both, "Both"}, {kit::AxisOptions::Horizontal, "Horizontal"},
                  {kit::AxisOptions::Vertical, "Vertical"})

namespace kit {

class OnScreenJoystick : public engine::Component,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IDragHandler,
                         public engine::ui::IPointerUpHandler {
public:
    float handleRange = 1;
    float deadZone = 0;
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    engine::Ref<engine::ui::RectTransform> background;  // none: the stick's own rectangle
    engine::Ref<engine::ui::RectTransform> handle;

    float Horizontal() const;
    float Vertical() const;
    engine::Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    bool pressed() const { return m_pointer != kNoPointer; }

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<OnScreenJoystick>& t);

    /// Moves the stick as a pointer at a screen position would (also used by the handlers).
    void PointAt(engine::Vector2 screenPosition);
    void Release();

private:
    static constexpr int kNoPointer = -1000;
    engine::ui::RectTransform* Background() const;
    float Snap(float value, bool horizontal) const;

    engine::Vector2 m_input{0, 0};
    int m_pointer = kNoPointer;
};

}  // namespace kit
