/*
 * Sends drag and drop notifications and manages the optional preview copy over a drag. Beginning a
 * drag creates the copy, each drag event moves it, and ending the drag or destroying the view
 * removes it.
 */
#include "sdk/core/MVC/Views/DragDropViews.h"

#include "engine/serialize/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Ostrel::Core::MVC {

void DragView::OnBeginDrag(engine::ui::PointerEventData&) {
    if (preview) MakePreview();
    NotifySuffix("@drag-starts");
}

void DragView::OnDrag(engine::ui::PointerEventData& e) {
    if (engine::GameObject* copy = m_preview.get()) {
        if (auto* rect = copy->GetComponent<engine::ui::RectTransform>()) {
            engine::ui::Canvas* canvas = rect->canvas();
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            // Dividing by the canvas scale converts the pointer delta to canvas units: 30 at scale
            // 2 moves the copy by 15. A missing canvas or non-positive scale counts as 1.
            rect->anchoredPosition += e.delta / (scale > 0.0f ? scale : 1.0f);
        }
    }
    NotifySuffix("@drag");
}

void DragView::OnEndDrag(engine::ui::PointerEventData&) {
    DropPreview();
    NotifySuffix("@drag-end");
}

// The copy is a sibling, not a child, so it would outlive this object if the view were destroyed
// in mid-drag.
void DragView::OnDestroy() { DropPreview(); }

void DragView::MakePreview() {
    // Removes a copy left from an earlier drag, so the view tracks at most one.
    DropPreview();
    engine::GameObject* copy = engine::Instantiate(gameObject(), transform()->parent(), false);
    if (!copy) return;
    copy->SetName(kPreviewName);
    // The copy must not take the pointer (drops go to what lies below it) nor
    // start drags of its own.
    for (engine::ui::Graphic* graphic : copy->GetComponentsInChildren<engine::ui::Graphic>(true))
        graphic->raycastTarget = false;
    for (DragView* view : copy->GetComponentsInChildren<DragView>(true)) view->SetEnabled(false);
    copy->transform()->SetAsLastSibling();
    m_preview = copy;
}

void DragView::DropPreview() {
    if (engine::GameObject* copy = m_preview.get()) engine::Destroy(copy);
    m_preview = nullptr;
}

void DropView::OnDrop(engine::ui::PointerEventData&) { NotifySuffix("@drop"); }

}  // namespace Ostrel::Core::MVC
