#pragma once
// A block of text in a rectangle: font, size, style, colour, alignment, line
// spacing, wrapping and truncation, optional markup and best fit. The layout is
// kept until something that affects it changes.
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <memory>
#include <string>

namespace engine::ui {

class Text : public Graphic {
public:
    Text();

    std::string text;
    std::shared_ptr<Font> font;  // null = the default font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    /// Font by name or assets path (see FontLibrary).
    void SetFontName(const std::string& name);
    const std::string& fontName() const { return m_fontName; }
    Font* resolvedFont();

    /// Layout for the object's current rectangle (at the canvas's scale).
    const TextLayout& layout();
    /// Layout inside the given rectangle, at the given scale (cached).
    const TextLayout& LayoutFor(const Rect& rect, float scaleFactor);
    float preferredWidth();
    float preferredHeight();
    Vector2 preferredSize() override;
    float PreferredAlong(int axis, float otherSize) override;

    void PopulateMesh(UiMesh& mesh, const Rect& rect, const MeshContext& context) override;
    static void Reflect(TypeBuilder<Text>& t);

    /// The layout settings this text uses at a scale.
    TextSettings Settings(float scaleFactor);

private:
    struct CacheKey {
        std::string text;
        TextSettings settings;
        Rect rect;
        uint32_t generation = 0;
        bool valid = false;
    };
    CacheKey m_key;
    TextLayout m_layout;
    CacheKey m_measureKey;  // a second slot, so measuring for layout groups does not evict drawing
    TextLayout m_measure;
    std::string m_fontName;
};

}  // namespace engine::ui
