/*
 * Turns marked-up text into one styled entry per visible character. ParseRichText walks the text
 * once, handing each '<' to ParseTag and keeping the open styles in two counters and two stacks; a
 * tag that parses and balances is skipped, and anything else falls through as ordinary characters.
 * ParseTag relies on ParseColorValue for colours. Nothing is reported as an error: a refused tag
 * simply stays visible.
 */
#include "engine/ui/RichText.h"


#include <charconv>
#include <string>

namespace engine::ui {

namespace {
struct NamedColor { std::string_view name; Color color; };
constexpr NamedColor kNamedColors[] = {
    {"black", {0, 0, 0, 1}},        {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},       {"cyan", {0, 1, 1, 1}},          {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.65f, 0, 1}},   {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
    {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"navy", {0, 0, 0.5f, 1}}, {"maroon", {0.5f, 0, 0, 1}},
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    Color color;
    int size = 0;
    size_t length = 0;  // code points from '<' to '>' inclusive
};

std::optional<Tag> ParseTag(std::u32string_view text, size_t at) {
    size_t end = text.find(U'>', at);
    // The limit keeps a stray '<' from claiming a distant '>', which may lie at most 40 code
    // points further on.
    if (end == std::u32string_view::npos || end - at > 40) return std::nullopt;
    std::string body;
    for (size_t i = at + 1; i < end; ++i) {
        if (text[i] > 127) return std::nullopt;
        body.push_back(static_cast<char>(text[i]));
    }
    Tag tag;
    // With '<' at 5 and '>' at 7 the length is 3, which takes the caller to 8, just past the tag.
    tag.length = end - at + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.erase(0, 1);
    }
    std::string name = body, value;
    if (auto eq = body.find('='); eq != std::string::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        // Quotes are dropped only as a matching pair; the size test keeps a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    if (tag.closing && !value.empty()) return std::nullopt;
    if (name == "b") tag.kind = TagKind::Bold;
    else if (name == "i") tag.kind = TagKind::Italic;
    else if (name == "color") tag.kind = TagKind::Color;
    else if (name == "size") tag.kind = TagKind::Size;
    else return std::nullopt;
    if (tag.closing) return tag;
    if (tag.kind == TagKind::Color) {
        auto c = ParseColorValue(value);
        if (!c) return std::nullopt;
        tag.color = *c;
    } else if (tag.kind == TagKind::Size) {
        int n = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The number must fill the whole value, so 12px is refused, as are overflow, 0 and
        // negatives.
        if (ec != std::errc() || ptr != value.data() + value.size() || n <= 0) return std::nullopt;
        tag.size = n;
    } else if (!value.empty()) {
        return std::nullopt;
    }
    return tag;
}
}  // namespace

std::optional<Color> ParseColorValue(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        auto byteAt = [&](size_t i) { return Hex(h[i]) * 16 + Hex(h[i + 1]); };
        // Checked before any digit is used, as Hex gives -1 for other characters and byteAt does
        // not test for it.
        for (char c : h)
            if (Hex(c) < 0) return std::nullopt;
        if (h.size() == 3)
            return Color(Hex(h[0]) / 15.0f, Hex(h[1]) / 15.0f, Hex(h[2]) / 15.0f, 1.0f);
        if (h.size() == 6 || h.size() == 8)
            return Color::FromBytes(byteAt(0), byteAt(2), byteAt(4), h.size() == 8 ? byteAt(6) : 255);
        return std::nullopt;
    }
    // Names match exactly, in lower case only.
    for (const auto& nc : kNamedColors)
        if (nc.name == v) return nc.color;
    return std::nullopt;
}

std::vector<StyledChar> ParseRichText(std::u32string_view text, bool richText) {
    std::vector<StyledChar> out;
    out.reserve(text.size());
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<int> sizes;
    for (size_t i = 0; i < text.size();) {
        if (richText && text[i] == U'<') {
            if (auto tag = ParseTag(text, i)) {
                bool ok = true;
                switch (tag->kind) {
                    // ok counts as 1 or 0 here, so an unmatched closing tag leaves the counter at
                    // 0 instead of taking it below.
                    case TagKind::Bold: if (tag->closing) { ok = bold > 0; bold -= ok; } else ++bold; break;
                    case TagKind::Italic: if (tag->closing) { ok = italic > 0; italic -= ok; } else ++italic; break;
                    case TagKind::Color:
                        if (tag->closing) { ok = !colors.empty(); if (ok) colors.pop_back(); }
                        else colors.push_back(tag->color);
                        break;
                    case TagKind::Size:
                        if (tag->closing) { ok = !sizes.empty(); if (ok) sizes.pop_back(); }
                        else sizes.push_back(tag->size);
                        break;
                }
                if (ok) {
                    i += tag->length;
                    continue;
                }
            }
        }
        // Reached by ordinary characters and refused tags alike; for a refused tag only the '<' is
        // emitted here, and scanning resumes at the next character.
        StyledChar c;
        c.codepoint = text[i];
        // Skipped tags still count, so the index points into the text with its markup.
        c.sourceIndex = static_cast<int>(i);
        // Bold adds 1 and italic 2, so both together give 3; this relies on FontStyle using the
        // same numbers.
        c.style = static_cast<FontStyle>((bold > 0 ? 1 : 0) | (italic > 0 ? 2 : 0));
        if (!colors.empty()) c.color = colors.back();
        if (!sizes.empty()) c.size = sizes.back();
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace engine::ui
