/*
 * Builds the triangles for sprite images and raw textures. Image::PopulateMesh first settles the
 * texture and its uv window, then fits the rectangle to the sprite's aspect if asked, and finally
 * branches on the type: a single quad, a nine-part grid, repeated tiles or a partial fill. Radial
 * fills are computed on a unit square, whose points are then mapped to both the rectangle and the
 * uv window, so shape and picture stay aligned. RawImage draws one quad from its own texture or
 * from a camera's target.
 */
#include "engine/ui/Image.h"

#include "engine/core/Debug.h"
#include "engine/render/AssetCodecs.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

Rect SpriteUv(const Sprite* s) { return s && s->texture ? s->uvRect() : Rect(0, 0, 1, 1); }

// Canvas units per sprite pixel.
float UnitsPerPixel(const Sprite* s, const MeshContext& ctx) {
    // With 100 reference pixels per unit and a sprite at 50, each sprite pixel covers 2 canvas
    // units. A missing sprite or a non-positive density gives 1.
    return s && s->pixelsPerUnit > 0 ? ctx.referencePixelsPerUnit / s->pixelsPerUnit : 1.0f;
}

// Assumes the rectangle's pivot lies at the origin of its space: x = -30 with width 120 gives
// 0.25. A zero size falls back to the middle.
Vector2 PivotOf(const Rect& r) {
    return {r.width != 0 ? -r.x / r.width : 0.5f, r.height != 0 ? -r.y / r.height : 0.5f};
}

// Point of the rectangle / of the uv window at normalised coordinates.
Vector2 At(const Rect& r, Vector2 n) { return {r.x + r.width * n.x, r.y + r.height * n.y}; }

// Where a ray from `c` (inside or on the unit square) leaves the square.
Vector2 RayToSquareEdge(Vector2 c, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    // Takes the nearest of the sides the ray is heading for. From (0.5, 0.5) at 0 degrees only the
    // right side counts, t is 0.5 and the result is (1, 0.5). Components near zero are left out to
    // avoid dividing by them.
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    if (t == std::numeric_limits<float>::max()) t = 0;
    Vector2 p = c + d * std::max(0.0f, t);
    return glm::clamp(p, Vector2(0, 0), Vector2(1, 1));
}

// The part of the unit square swept from `start` by `sweep` degrees about `c`, as a fan.
void RadialFan(UiMesh& mesh, const Rect& rect, const Rect& uv, const Color& color, Vector2 c, float start,
               float sweep) {
    if (std::fabs(sweep) < 1e-4f) return;
    // The outline consists of the two points where the end rays leave the square, plus the corners
    // passed in between. For centre (0.5, 0.5), start 270 and sweep -90 these are (0.5, 0), the
    // corner (0, 0) at 45 degrees along, and (0, 0.5).
    std::vector<std::pair<float, Vector2>> points;  // (distance along the sweep, point)
    points.push_back({0.0f, RayToSquareEdge(c, start)});
    points.push_back({std::fabs(sweep), RayToSquareEdge(c, start + sweep)});
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vector2 k : corners) {
        Vector2 d = k - c;
        // When the centre is itself a corner, that corner has no direction from it, and the centre
        // vertex already covers it.
        if (glm::length(d) < 1e-5f) continue;
        float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        float along = sweep > 0 ? angle - start : start - angle;
        // fmod keeps the sign of its input, so negative results are shifted up to bring the
        // distance into 0..360.
        along = std::fmod(along, 360.0f);
        if (along < 0) along += 360.0f;
        // Corners that coincide with an end ray are skipped, since the ray already supplied that
        // point and a duplicate would add an empty triangle.
        if (along > 1e-3f && along < std::fabs(sweep) - 1e-3f) points.push_back({along, k});
    }
    // Corners were added in a fixed order; the fan needs its points in sweep order or its
    // triangles would overlap.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    uint32_t centre = mesh.AddVertex(At(rect, c), At(uv, c), color);
    uint32_t prev = mesh.AddVertex(At(rect, points[0].second), At(uv, points[0].second), color);
    for (size_t i = 1; i < points.size(); ++i) {
        uint32_t next = mesh.AddVertex(At(rect, points[i].second), At(uv, points[i].second), color);
        // Keep a consistent winding; the overlay draws without culling anyway.
        if (sweep < 0) mesh.AddTriangle(centre, prev, next); else mesh.AddTriangle(centre, next, prev);
        prev = next;
    }
}

}  // namespace

void Image::SetFillAmount(float amount) {
    // NaN and both infinities become 0, so positive infinity empties the fill instead of
    // completing it.
    m_fillAmount = std::isfinite(amount) ? Mathf::Clamp01(amount) : 0.0f;
}

void Image::SetSpritePath(const std::string& resourcePath) {
    // An empty path deliberately clears the sprite, without a warning or a placeholder.
    if (resourcePath.empty()) {
        sprite = nullptr;
        return;
    }
    sprite = SpriteLibrary::Load(resourcePath);
    if (!sprite) {
        Debug::LogWarning("[UI] image \"", name(), "\": sprite \"", resourcePath, "\" is missing; showing a placeholder");
        sprite = SpriteLibrary::Placeholder();
    }
}

bool Image::hasBorder() const {
    return sprite && (sprite->border.x > 0 || sprite->border.y > 0 || sprite->border.z > 0 || sprite->border.w > 0);
}

Vector2 Image::preferredSize() {
    if (!sprite) return {0, 0};
    // The 100 applies only while the image has no canvas; otherwise the canvas's own value
    // replaces it.
    float k = sprite->pixelsPerUnit > 0 ? 100.0f / sprite->pixelsPerUnit : 1.0f;
    if (auto* c = canvas()) k = sprite->pixelsPerUnit > 0 ? c->referencePixelsPerUnit() / sprite->pixelsPerUnit : 1.0f;
    return sprite->rect.size() * k;
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite) return;
    // anchorMin stays and anchorMax joins it, so any stretching set up between the two anchors is
    // lost.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = preferredSize();
}

void Image::PopulateMesh(UiMesh& mesh, const Rect& rectIn, const MeshContext& ctx) {
    const Sprite* s = sprite.get();
    const Color col = drawColor();
    Rect uv = SpriteUv(s);
    if (s && s->texture) {
        mesh.SetTexture(s->texture.get());
    } else {
        // Plain colour: sample the white block of the default font's atlas, so panels
        // and the labels on them go to the GPU as one batch.
        Vector2 white;
        mesh.SetTexture(FontLibrary::Default()->SolidTexture(white));
        // A zero-size uv window makes simple, tiled and filled quads sample the same white point
        // at each vertex, leaving just the colour.
        uv = Rect(white.x, white.y, 0, 0);
    }
    Rect rect = rectIn;

    Type t = type;
    // Without a border there is nothing to slice. Switching before the aspect test below means
    // preserveAspect then applies to such an image too.
    if (t == Type::Sliced && !hasBorder()) t = Type::Simple;
    if ((t == Type::Simple || t == Type::Filled) && preserveAspect && s && s->rect.width > 0 && s->rect.height > 0 &&
        rect.width != 0 && rect.height != 0) {
        // Shrinks the longer side while keeping the pivot point in place. A square sprite in a 200
        // x 100 rectangle with x = -100 and pivot 0.5 gets width 100, and x moves by 50 to -50.
        float spriteAspect = s->rect.width / s->rect.height;
        Vector2 pivot = PivotOf(rect);
        if (rect.width / rect.height > spriteAspect) {
            float w = rect.height * spriteAspect;
            rect.x += (rect.width - w) * pivot.x;
            rect.width = w;
        } else {
            float h = rect.width / spriteAspect;
            rect.y += (rect.height - h) * pivot.y;
            rect.height = h;
        }
    }

    switch (t) {
        case Type::Simple:
            mesh.AddQuad(rect, uv, col);
            return;

        case Type::Sliced: {
            float k = UnitsPerPixel(s, ctx);
            Vector4 b = s->border * k;  // left, bottom, right, top in canvas units
            float bw = b.x + b.z, bh = b.y + b.w;
            // Opposite borders too wide for the rectangle shrink in proportion: 30 and 10 on a
            // width of 20 become 15 and 5. The middle column is then empty and is skipped below.
            if (bw > std::fabs(rect.width) && bw > 0) { float f = std::fabs(rect.width) / bw; b.x *= f; b.z *= f; }
            if (bh > std::fabs(rect.height) && bh > 0) { float f = std::fabs(rect.height) / bh; b.y *= f; b.w *= f; }
            const float tw = static_cast<float>(s->texture->width()), th = static_cast<float>(s->texture->height());
            float xs[4] = {rect.xMin(), rect.xMin() + b.x, rect.xMax() - b.z, rect.xMax()};
            float ys[4] = {rect.yMin(), rect.yMin() + b.y, rect.yMax() - b.w, rect.yMax()};
            // The uv cuts use the unscaled border in texture pixels, so the corners show the same
            // part of the picture even when the drawn borders were scaled or shrunk.
            float us[4] = {uv.xMin(), uv.xMin() + s->border.x / tw, uv.xMax() - s->border.z / tw, uv.xMax()};
            float vs[4] = {uv.yMin(), uv.yMin() + s->border.y / th, uv.yMax() - s->border.w / th, uv.yMax()};
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) {
                    if (x == 1 && y == 1 && !fillCenter) continue;
                    if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
                    mesh.AddQuad(Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                                 Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), col);
                }
            return;
        }

        case Type::Tiled: {
            float k = UnitsPerPixel(s, ctx);
            // Without a sprite one tile spans the whole rectangle.
            Vector2 tile = s ? s->rect.size() * k : Vector2(rect.width, rect.height);
            if (tile.x <= 0 || tile.y <= 0 || rect.width <= 0 || rect.height <= 0) {
                mesh.AddQuad(rect, uv, col);
                return;
            }
            // Very small tiles on a big rectangle would make a huge mesh: grow them instead.
            constexpr float kMaxTiles = 4096;
            float count = std::ceil(rect.width / tile.x) * std::ceil(rect.height / tile.y);
            // The square root spreads the growth over both axes: 128 x 128 tiles are 16384, four
            // times the limit, so each side doubles and 64 x 64 remain.
            if (count > kMaxTiles) tile *= std::sqrt(count / kMaxTiles);
            // The small tolerance keeps rounding error from adding a sliver of a tile at the far
            // edge.
            for (float y = rect.yMin(); y < rect.yMax() - 1e-4f; y += tile.y) {
                float y1 = std::min(y + tile.y, rect.yMax());
                for (float x = rect.xMin(); x < rect.xMax() - 1e-4f; x += tile.x) {
                    float x1 = std::min(x + tile.x, rect.xMax());
                    Rect part = Rect::MinMaxRect(x, y, x1, y1);
                    // A tile cut off by the edge shows the matching share of the picture: in a 250
                    // wide rectangle with 100 wide tiles, the last is 50 wide and uses half the uv
                    // width.
                    Rect partUv(uv.x, uv.y, uv.width * (x1 - x) / tile.x, uv.height * (y1 - y) / tile.y);
                    mesh.AddQuad(part, partUv, col);
                }
            }
            return;
        }

        case Type::Filled: {
            float f = m_fillAmount;
            if (f <= 0.0f) return;
            switch (fillMethod) {
                case FillMethod::Horizontal: {
                    bool fromRight = fillOrigin == static_cast<int>(OriginHorizontal::Right);
                    // Filling 0.25 from the right covers 0.75..1. The uv window is cut by the same
                    // fractions, so the picture is uncovered rather than squeezed.
                    float n0 = fromRight ? 1 - f : 0, n1 = fromRight ? 1 : f;
                    mesh.AddQuad(Rect::MinMaxRect(rect.x + rect.width * n0, rect.yMin(), rect.x + rect.width * n1, rect.yMax()),
                                 Rect::MinMaxRect(uv.x + uv.width * n0, uv.yMin(), uv.x + uv.width * n1, uv.yMax()), col);
                    return;
                }
                case FillMethod::Vertical: {
                    bool fromTop = fillOrigin == static_cast<int>(OriginVertical::Top);
                    float n0 = fromTop ? 1 - f : 0, n1 = fromTop ? 1 : f;
                    mesh.AddQuad(Rect::MinMaxRect(rect.xMin(), rect.y + rect.height * n0, rect.xMax(), rect.y + rect.height * n1),
                                 Rect::MinMaxRect(uv.xMin(), uv.y + uv.height * n0, uv.xMax(), uv.y + uv.height * n1), col);
                    return;
                }
                case FillMethod::Radial90: {
                    // Pivot corner and the angle range [low, high] that covers the square from it.
                    static const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                    static const float lows[4] = {0, -90, 180, 90};
                    int o = std::clamp(fillOrigin, 0, 3);
                    // Clockwise fills start at the high end of the range and sweep down. At origin
                    // 0 and half fill, that runs from 90 to 45 degrees; counter-clockwise runs
                    // from 0 to 45.
                    float start = fillClockwise ? lows[o] + 90 : lows[o];
                    RadialFan(mesh, rect, uv, col, centres[o], start, (fillClockwise ? -90.0f : 90.0f) * f);
                    return;
                }
                case FillMethod::Radial180: {
                    // The centre sits in the middle of a side, in the order bottom, left, top,
                    // right, and 180 degrees from the matching low angle sweep the whole square.
                    static const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
                    static const float lows[4] = {0, -90, 180, 90};
                    int o = std::clamp(fillOrigin, 0, 3);
                    float start = fillClockwise ? lows[o] + 180 : lows[o];
                    RadialFan(mesh, rect, uv, col, centres[o], start, (fillClockwise ? -180.0f : 180.0f) * f);
                    return;
                }
                case FillMethod::Radial360: {
                    static const float starts[4] = {270, 0, 90, 180};  // bottom, right, top, left
                    int o = std::clamp(fillOrigin, 0, 3);
                    // A full turn is the whole rectangle, so one quad replaces the five triangles
                    // the fan would need.
                    if (f >= 1.0f) {
                        mesh.AddQuad(rect, uv, col);
                        return;
                    }
                    RadialFan(mesh, rect, uv, col, {0.5f, 0.5f}, starts[o], (fillClockwise ? -360.0f : 360.0f) * f);
                    return;
                }
            }
            return;
        }
    }
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Inherit<Graphic>();
    t.Field("sprite", &Image::sprite);  // by asset path: "Resources/Sprites/<Sheet>/<Name>"
    t.Field("type", &Image::type);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("fillCenter", &Image::fillCenter);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    // Goes through the setter, so values written by reflection are clamped as well.
    t.template Property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); });
}

// ---------------------------------------------------------------------------

Texture* RawImage::shownTexture() const {
    // An assigned texture takes precedence over the camera's target. The result is null when
    // neither exists.
    if (texture) return texture.get();
    if (Camera* camera = sourceCamera.get(); camera && camera->targetTexture) return camera->targetTexture.get();
    return nullptr;
}

void RawImage::PopulateMesh(UiMesh& mesh, const Rect& rect, const MeshContext&) {
    mesh.SetTexture(shownTexture());
    mesh.AddQuad(rect, uvRect, drawColor());
}

void RawImage::SetNativeSize() {
    auto* rt = rectTransform();
    Texture* shown = shownTexture();
    if (!rt || !shown) return;
    rt->anchorMax = rt->anchorMin;
    // Only the part shown counts: a 256 pixel wide texture with uvRect.width 0.5 gives a width of
    // 128.
    rt->sizeDelta = {shown->width() * uvRect.width, shown->height() * uvRect.height};
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Inherit<Graphic>();
    // Exposed only as a Texture2D; the cast makes a texture of another kind read as null here.
    t.template Property<std::shared_ptr<Texture2D>>(
        "texture", [](const RawImage& r) { return std::dynamic_pointer_cast<Texture2D>(r.texture); },
        [](RawImage& r, const std::shared_ptr<Texture2D>& v) { r.texture = v; });
    t.Field("sourceCamera", &RawImage::sourceCamera);
    t.template Property<Vector4>(
        "uvRect", [](const RawImage& r) { return Vector4(r.uvRect.x, r.uvRect.y, r.uvRect.width, r.uvRect.height); },
        [](RawImage& r, const Vector4& v) { r.uvRect = Rect(v.x, v.y, v.z, v.w); });
}

}  // namespace engine::ui
