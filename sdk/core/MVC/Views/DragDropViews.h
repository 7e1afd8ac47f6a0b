#pragma once
// Drag and drop of UI objects. A drag view sends "@drag-starts", "@drag" and
// "@drag-end"; with `preview` set it shows a copy of its object named
// "drag-preview" that follows the pointer (and lets drops through) until the
// drag ends. A drop view sends "@drop" when something is dropped on it.
#include "engine/ui/EventInterfaces.h"
#include "sdk/core/MVC/NotificationView.h"

namespace Ostrel::Core::MVC {

class DragView : public NotificationView<>,
                 public engine::ui::IBeginDragHandler,
                 public engine::ui::IDragHandler,
                 public engine::ui::IEndDragHandler {
public:
    static constexpr const char* kPreviewName = "drag-preview";

    bool preview = false;

    engine::GameObject* previewObject() const { return m_preview.get(); }

    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<DragView>& t) {
        t.Inherit<NotificationView<>>();
        t.Field("preview", &DragView::preview);
    }

private:
    void MakePreview();
    void DropPreview();
    engine::Ref<engine::GameObject> m_preview;
};

class DropView : public NotificationView<>, public engine::ui::IDropHandler {
public:
    void OnDrop(engine::ui::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder<DropView>& t) { t.Inherit<NotificationView<>>(); }
};

}  // namespace Ostrel::Core::MVC
