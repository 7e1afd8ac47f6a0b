#pragma once
// The rectangle of a UI object inside its parent's rectangle. It sits beside the
// object's Transform: anchors, pivot, anchored position and size delta place it;
// the Transform's local rotation and scale turn and scale it about the pivot (its
// local position is not used for UI objects). Values are in canvas units; the
// computed placement maps them to screen pixels (origin bottom-left, y up).
#include "engine/core/Component.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/RectLayout.h"

#include <array>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask2D;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    RectAnchors anchors() const { return {anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot}; }
    void SetAnchors(const RectAnchors& s);

    Vector2 offsetMin() const { return anchors().offsetMin(); }
    Vector2 offsetMax() const { return anchors().offsetMax(); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    /// Sets both anchors to one point (as the code that pins an element to a corner does).
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
    /// Sets the size along an axis (0 = x, 1 = y) relative to the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The rectangle in the object's own space (origin at the pivot), in canvas units.
    Rect rect() const;
    /// Map from the object's own space to screen pixels.
    Affine2D localToScreen() const;
    /// Screen position of the pivot.
    Vector3 position() const;
    /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetScreenCorners() const;
    /// Axis-aligned bounds of the corners in screen pixels.
    Rect screenRect() const;
    /// Whether a screen point lies inside the (possibly rotated) rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    /// Screen point -> the object's own space; none when the rectangle is edge-on.
    std::optional<Vector2> ScreenToLocal(Vector2 screenPoint) const;

    /// The nearest RectTransform above this one (skipping plain transforms), or null.
    RectTransform* parentRect() const;
    /// The canvas this element belongs to (nearest enabled Canvas up the hierarchy).
    Canvas* canvas() const;

    static void Reflect(TypeBuilder<RectTransform>& t);

    // --- used by the canvas while it walks its tree ---
    struct Placement {
        Affine2D localToScreen;
        Rect rect;
    };
    /// Placement given the parent's (already computed) placement.
    Placement PlaceIn(const Placement& parent) const;
    /// Placement computed from the root down (for questions asked outside a canvas pass).
    Placement ComputePlacement() const;
    /// Set by a root canvas on its own rect: the canvas decides the size (the screen).
    void SetDrivenByCanvas(Canvas* canvas) { m_drivingCanvas = canvas; }
    Canvas* drivingCanvas() const { return m_drivingCanvas; }

    /// The UI components on this object, found once and kept until the object's
    /// component list changes (canvas passes run every frame; casts are not free).
    struct Parts {
        Canvas* canvas = nullptr;
        RectMask2D* mask = nullptr;
        LayoutGroup* layoutGroup = nullptr;
        std::vector<Graphic*> graphics;
        std::vector<CanvasGroup*> groups;
    };
    const Parts& parts();
    /// The object's RectTransform without a cast per component.
    static RectTransform* Of(const GameObject* object);

private:
    bool PartsStale() const;
    Canvas* m_drivingCanvas = nullptr;
    Parts m_parts;
    std::vector<Ref<Component>> m_partRefs;
    size_t m_partsCount = static_cast<size_t>(-1);
    const Component* m_partsBack = nullptr;
};

/// The object's RectTransform, added if it has none.
RectTransform* EnsureRectTransform(GameObject* object);

/// Makes a UI object: a game object with a RectTransform, under `parent` (if any).
GameObject* CreateUiObject(const std::string& name, Transform* parent = nullptr);

}  // namespace engine::ui
