#pragma once
// Reports pointer activity on its UI object: "@down" (sets `down`, clears
// `hold`), "@up", "@click", "@over", "@out", and "@hold" every frame while
// pressed, with `hold` growing by the unscaled frame time.
#include "engine/ui/EventInterfaces.h"
#include "sdk/core/MVC/NotificationView.h"

namespace Ostrel::Core::MVC {

class ButtonView : public NotificationView<>,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler,
                   public engine::ui::IPointerClickHandler,
                   public engine::ui::IPointerEnterHandler,
                   public engine::ui::IPointerExitHandler {
public:
    bool down = false;
    float hold = 0.0f;  // seconds pressed (unscaled)

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<ButtonView>& t) { t.Inherit<NotificationView<>>(); }
};

}  // namespace Ostrel::Core::MVC
