#pragma once
// Base of everything a canvas draws (images, raw images, texts). A graphic fills a
// mesh in its own space each time its canvas draws; with raycastTarget set it also
// catches the pointer.
#include "engine/core/Component.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiMesh.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class Canvas;
class RectTransform;

/// What a graphic knows while it fills its mesh.
struct MeshContext {
    float scaleFactor = 1.0f;             // screen pixels per canvas unit
    float referencePixelsPerUnit = 100.0f;
};

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    /// Fills `mesh` with this graphic's triangles for a rectangle (in its own space).
    virtual void PopulateMesh(UiMesh& mesh, const Rect& rect, const MeshContext& context) = 0;
    /// Finer hit test inside the rectangle (point in the graphic's own space).
    virtual bool IsRaycastLocationValid(Vector2 localPoint, const Rect& rect) const { return true; }
    /// Size the graphic would like (text measures itself; others have none).
    virtual Vector2 preferredSize() { return {0, 0}; }
    /// Preferred size along one axis (0 = x) when the other axis has `otherSize`
    /// (a wrapping text gets taller as it gets narrower). Layout groups ask this.
    virtual float PreferredAlong(int axis, float otherSize) { return preferredSize()[axis]; }

    /// Fades the tint the graphic is drawn with (widgets show their state this way).
    /// Runs on unscaled time unless told otherwise, so paused menus still respond.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale = true, bool useAlpha = true);
    /// The current tint (white when nothing faded it).
    Color tint() const;
    /// color x tint.
    Color drawColor() const;

    void Awake() override;
    static void Reflect(TypeBuilder<Graphic>& t);

private:
    Color m_tintFrom = Color::white();
    Color m_tintTo = Color::white();
    float m_tintStart = 0;
    float m_tintDuration = 0;
    bool m_tintUnscaled = true;
};

Color operator*(const Color& a, const Color& b);

}  // namespace engine::ui
