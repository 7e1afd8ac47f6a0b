#pragma once
// Marks a panel that takes the pointer while it is shown (a result screen, a pause
// screen, a pop-up window). Its canvas then draws and is hit-tested above every game
// canvas that shows none, under the screen covers (the fader, the system overlays),
// and the pointer reaches nothing drawn beneath the top-most one: only the panel's
// own widgets, and whatever is drawn over it, act. Showing and hiding the object is
// all there is to it; keyboard focus follows, as navigation only visits widgets the
// pointer could hit.
#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class Canvas;

class ModalPanel : public Component {
public:
    /// The canvas that draws this panel on its own (a root canvas, or a nested one that
    /// overrides the sorting); null when it is on no canvas shown.
    Canvas* sortingCanvas() const;

    /// Panels shown now (enabled, on active objects, on a canvas shown).
    static std::vector<ModalPanel*> Shown();
    /// Whether `canvas` draws a panel shown now.
    static bool AnyShownOn(const Canvas* canvas);

    /// Drops from `hits` (canvases ranked as in `canvasesInDrawOrder`) everything drawn
    /// beneath the top-most panel shown.
    static void DropHitsBeneathTopmost(const std::vector<Canvas*>& canvasesInDrawOrder, std::vector<RaycastResult>& hits);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<ModalPanel>&) {}
};

}  // namespace engine::ui
