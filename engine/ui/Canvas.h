#pragma once
// A screen-space overlay of UI objects. Canvases draw in ascending sortingOrder
// (equal orders in the order they were enabled), except that one showing a modal
// panel rises over the game canvases that show none; inside a canvas, objects draw in
// hierarchy order, parents before children, so later siblings sit on top. A canvas
// below another one is part of it unless it overrides the sorting.
#include "engine/core/Component.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay = 0 };

class Canvas : public Component {
public:
    /// System overlays (the simulated ads, the developer console, system dialogs) sort at
    /// this plus their own small order, so they cover every canvas the game draws (its
    /// screen fader at kScreenCoverOrder included), as the platform's own windows would.
    static constexpr int kSystemOverlayOrder = 30000;
    /// Canvases at or above this order cover the whole game: the screen fader, and the
    /// system overlays above it. No modal panel rises past them.
    static constexpr int kScreenCoverOrder = 10000;
    /// A canvas showing a modal panel (ModalPanel) draws at this order at least, over
    /// every game canvas that shows none; those showing one keep their own order among
    /// themselves.
    static constexpr int kModalPanelOrder = kScreenCoverOrder - 1;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;  // for a canvas inside another one

    /// A graphic as the last build placed it.
    struct Element {
        Graphic* graphic = nullptr;
        Affine2D localToScreen;
        Rect rect;                   // in the graphic's own space
        Rect screenBounds;           // axis-aligned, pixels
        float alpha = 1.0f;          // product of the canvas groups above
        bool blocksRaycasts = true;
        bool reversed = false;       // turned to face away from the screen
        bool clipped = false;
        Rect clip;                   // screen pixels, when clipped
    };

    /// Topmost canvas of this one's hierarchy (itself when it has no canvas above).
    Canvas* rootCanvas() const;
    bool isRootCanvas() const { return rootCanvas() == this; }
    /// Root canvases and nested ones that override the sorting are drawn and hit-tested on their own.
    bool sortsSeparately() const { return isRootCanvas() || overrideSorting; }
    /// The sorting order this canvas has (a nested canvas without override uses its root's).
    int effectiveSortingOrder() const;
    /// The order it draws and is hit-tested with now: effectiveSortingOrder(), raised to
    /// kModalPanelOrder while it shows a modal panel.
    int drawingOrder() const;
    /// Whether it shows a modal panel now (and so draws over the game canvases that do not).
    bool showsModalPanel() const;
    /// Screen pixels per canvas unit (from the root canvas's CanvasScaler; 1 without one).
    float scaleFactor() const;
    float referencePixelsPerUnit() const;
    /// The canvas rectangle covers the whole screen.
    RectTransform::Placement RootPlacement() const;

    /// Walks the canvas's objects and places every active graphic.
    const std::vector<Element>& Build();
    const std::vector<Element>& elements() const { return m_elements; }
    /// Builds and submits this canvas's graphics.
    void Draw(OverlayDrawList& list);

    /// Canvases drawn on their own, in drawing order (bottom first).
    static std::vector<Canvas*> CanvasesInDrawOrder();
    /// Draws every enabled canvas (the renderer's overlay builder calls this).
    static void DrawAll(OverlayDrawList& list);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Canvas>& t);

private:
    struct Walk;
    uint64_t m_enableSequence = 0;
    std::vector<Element> m_elements;
    UiMesh m_mesh;
};

}  // namespace engine::ui
