#pragma once
// The markup texts understand when rich text is on: <b>, <i>, <color=#rrggbb[aa]|name>,
// <size=N> and their closing tags, nested. Anything that does not parse as one of
// these (a lone '<', an unknown tag, an unbalanced closing tag) is shown as typed.
#include "engine/core/Math.h"
#include "engine/ui/Font.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine::ui {

struct StyledChar {
    char32_t codepoint = 0;
    int sourceIndex = 0;        // index of the code point in the decoded source text
    FontStyle style = FontStyle::Normal;
    std::optional<Color> color; // none = the text's own colour
    int size = 0;               // 0 = the text's own font size
};

/// Splits text into visible characters with their styles. With `richText` false every
/// code point is a visible character.
std::vector<StyledChar> ParseRichText(std::u32string_view text, bool richText);

/// "#rgb", "#rrggbb", "#rrggbbaa" or a common colour name ("red", "white", ...).
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace engine::ui
