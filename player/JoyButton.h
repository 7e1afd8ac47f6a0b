#pragma once
// An on-screen button of the touch controls. Its role is its object's name
// ("Jump", "Attack", "Melee", "Grenade", "Change", "EnterVehicle", "Up", "Down");
// the player input reads `pressed` of every enabled button each frame.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class JoyButton : public engine::Component,
                  public engine::ui::IPointerDownHandler,
                  public engine::ui::IPointerUpHandler {
public:
    bool pressed = false;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<JoyButton>& t);
};

}  // namespace saltmarrow
