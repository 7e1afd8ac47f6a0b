#pragma once
// Shows a sprite (or a plain colour without one): stretched, nine-sliced, tiled, or
// filled part-way for bars and radial timers.
#include "engine/render/Sprite.h"
#include "engine/serialize/EnumNames.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {
class Camera;
}

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin values, by method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;

    /// 0..1; values outside are clamped.
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);

    /// Sprite by resource path ("Sprites/Sheet/Name"). A path that does not resolve
    /// logs a warning and shows the placeholder, so the gap is visible.
    void SetSpritePath(const std::string& resourcePath);

    /// Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
    bool hasBorder() const;

    void PopulateMesh(UiMesh& mesh, const Rect& rect, const MeshContext& context) override;
    Vector2 preferredSize() override;
    static void Reflect(TypeBuilder<Image>& t);

private:
    float m_fillAmount = 1.0f;
};

/// Shows any texture, a camera's render texture or a video frame, through a uv window.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    /// Without a texture, the picture this camera renders into (a minimap, a preview).
    Ref<Camera> sourceCamera;
    Rect uvRect{0, 0, 1, 1};

    /// What is drawn: the texture, else the source camera's render texture (may be null).
    Texture* shownTexture() const;

    void PopulateMesh(UiMesh& mesh, const Rect& rect, const MeshContext& context) override;
    void SetNativeSize();
    static void Reflect(TypeBuilder<RawImage>& t);
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Image::Type, {engine::ui::Image::Type::Simple, "Simple"},
                  {engine::ui::Image::Type::Sliced, "Sliced"}, {engine::ui::Image::Type::Tiled, "Tiled"},
                  {engine::ui::Image::Type::Filled, "Filled"})
ENGINE_ENUM_NAMES(engine::ui::Image::FillMethod, {engine::ui::Image::FillMethod::Horizontal, "Horizontal"},
                  {engine::ui::Image::FillMethod::Vertical, "Vertical"},
                  {engine::ui::Image::FillMethod::Radial90, "Radial90"},
                  {engine::ui::Image::FillMethod::Radial180, "Radial180"},
                  {engine::ui::Image::FillMethod::Radial360, "Radial360"})
