#pragma once
// Lays a string out inside a rectangle: line breaks, word wrapping, alignment,
// truncation and best fit. Works in the text's own units (canvas units); glyphs are
// rasterised at fontSize * scaleFactor pixels so text stays sharp at any screen size.
#include "engine/render/Rect.h"
#include "engine/ui/Font.h"
#include "engine/serialize/EnumNames.h"

#include <string_view>
#include <vector>

namespace engine::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
    Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color color = Color::white();
    float scaleFactor = 1.0f;  // screen pixels per text unit
};

struct TextQuad {
    Rect rect;  // in the extents' space
    Rect uv;    // in the atlas page, bottom-left origin
    int page = 0;
    Color color;
    bool customColor = false;  // coloured by markup rather than by the text's colour
};

struct TextLine {
    int firstChar = 0;   // index into the visible characters
    int charCount = 0;
    float top = 0;       // in the extents' space
    float baseline = 0;
    float height = 0;    // line advance (includes line spacing)
    float width = 0;     // without trailing spaces
};

struct CaretStop {
    Vector2 position;  // caret foot (x, baseline - descent) in the extents' space
    float height = 0;
    int line = -1;     // -1 when the character's line was truncated away
};

struct TextLayout {
    std::vector<TextQuad> quads;
    std::vector<TextLine> lines;    // visible lines
    std::vector<CaretStop> carets;  // one per code point of the source text, plus one at the end
    float preferredWidth = 0;       // widest line if nothing wrapped
    float preferredHeight = 0;      // height of all lines as wrapped at the extents' width
    int fontSizeUsed = 0;
    uint32_t atlasGeneration = 0;
    /// Caret index (code point of the source text) nearest to a point in the extents' space.
    int CaretIndexAt(Vector2 point) const;
};

TextLayout LayoutText(std::u32string_view text, const TextSettings& settings, const Rect& extents);

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::TextAnchor, {engine::ui::TextAnchor::UpperLeft, "UpperLeft"},
                  {engine::ui::TextAnchor::UpperCenter, "UpperCenter"}, {engine::ui::TextAnchor::UpperRight, "UpperRight"},
                  {engine::ui::TextAnchor::MiddleLeft, "MiddleLeft"}, {engine::ui::TextAnchor::MiddleCenter, "MiddleCenter"},
                  {engine::ui::TextAnchor::MiddleRight, "MiddleRight"}, {engine::ui::TextAnchor::LowerLeft, "LowerLeft"},
                  {engine::ui::TextAnchor::LowerCenter, "LowerCenter"}, {engine::ui::TextAnchor::LowerRight, "LowerRight"})
ENGINE_ENUM_NAMES(engine::ui::HorizontalWrapMode, {engine::ui::HorizontalWrapMode::Wrap, "Wrap"},
                  {engine::ui::HorizontalWrapMode::Overflow, "Overflow"})
ENGINE_ENUM_NAMES(engine::ui::VerticalWrapMode, {engine::ui::VerticalWrapMode::Truncate, "Truncate"},
                  {engine::ui::VerticalWrapMode::Overflow, "Overflow"})
