/*
 * Pointer handlers translate each callback into one suffix notification, and the down and up
 * handlers also set the flag that Update polls to send the per-frame hold notice.
 */
#include "sdk/core/MVC/Views/ButtonView.h"

#include "engine/core/Time.h"

namespace Ostrel::Core::MVC {

void ButtonView::OnPointerDown(engine::ui::PointerEventData&) {
    down = true;
    hold = 0.0f;
    NotifySuffix("@down");
}

void ButtonView::OnPointerUp(engine::ui::PointerEventData&) {
    down = false;
    NotifySuffix("@up");
}

void ButtonView::OnPointerClick(engine::ui::PointerEventData&) { NotifySuffix("@click"); }
void ButtonView::OnPointerEnter(engine::ui::PointerEventData&) { NotifySuffix("@over"); }
void ButtonView::OnPointerExit(engine::ui::PointerEventData&) { NotifySuffix("@out"); }

void ButtonView::Update() {
    if (!down) return;
    // Added before notifying, so listeners read a hold time that includes this frame.
    hold += engine::Time::unscaledDeltaTime();
    NotifySuffix("@hold");
}

}  // namespace Ostrel::Core::MVC
