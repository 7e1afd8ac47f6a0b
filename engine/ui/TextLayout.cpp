/*
 * Turns a string into positioned glyph quads, line records and carets inside a rectangle whose y
 * axis points up. LayoutText runs LayoutOnce, which parses the markup, settles the font size, has
 * a Builder measure the characters and split them into lines, then places them from the top down.
 * Best fit goes through the same Builder steps for each size it tries, so the search and the final
 * layout break lines alike. Line ranges index the visible characters while carets index the source
 * text; sourceIndex links the two.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/RichText.h"

#include <cmath>
#include <limits>

namespace engine::ui {

namespace {

// Newline is left out because BreakLines handles it separately. 0x3000 is the ideographic space; a
// no-break space is not listed, so it counts as part of a word.
bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// One visible character, measured.
struct Measured {
    StyledChar ch;
    GlyphInfo glyph;
    float unitsPerPixel = 1;  // text units per raster pixel at this character's size
    float advance = 0;        // in text units, without kerning
    int pixelSize = 1;
    float ascender = 0, descender = 0, lineHeight = 0;  // text units
};

// Half-open range of m_chars indices. A newline belongs to the line it ends, so ranges join
// without gaps: "ab\nc" gives {0, 3} and {3, 4}.
struct RawLine { int first = 0, end = 0; };

// Measure must run first: the other methods read the characters and base metrics it fills. The
// settings are held by reference and must outlive the builder.
class Builder {
public:
    Builder(const TextSettings& s, int fontSize) : m_s(s), m_fontSize(fontSize) {}

    void Measure(const std::vector<StyledChar>& chars) {
        m_chars.clear();
        m_chars.reserve(chars.size());
        // Zero, negative, infinite and NaN factors fall back to 1.
        float scale = m_s.scaleFactor > 0 && std::isfinite(m_s.scaleFactor) ? m_s.scaleFactor : 1.0f;
        for (const StyledChar& c : chars) {
            Measured m;
            m.ch = c;
            int size = c.size > 0 ? c.size : m_fontSize;
            m.pixelSize = std::clamp(static_cast<int>(std::lround(size * scale)), 1, Font::kMaxPixelSize);
            // Dividing by the rounded pixel size, not by scale, keeps the requested size: 15 units
            // at scale 1.5 rasterise at 23 pixels, and 15/23 units per pixel brings those back to
            // 15.
            m.unitsPerPixel = static_cast<float>(size) / static_cast<float>(m.pixelSize);
            FontStyle style = static_cast<FontStyle>(static_cast<int>(c.style) | static_cast<int>(m_s.fontStyle));
            if (c.codepoint != U'\n') {
                m.glyph = m_s.font->GetGlyph(c.codepoint == U'\t' ? U' ' : c.codepoint, m.pixelSize, style);
                // A tab borrows the space glyph and advances four times as far; it does not align
                // to tab stops.
                m.advance = m.glyph.advance * m.unitsPerPixel * (c.codepoint == U'\t' ? 4.0f : 1.0f);
            }
            FontMetrics fm = m_s.font->GetMetrics(m.pixelSize);
            m.ascender = fm.ascender * m.unitsPerPixel;
            m.descender = fm.descender * m.unitsPerPixel;
            m.lineHeight = fm.lineHeight * m.unitsPerPixel;
            m_chars.push_back(m);
        }
        FontMetrics base = m_s.font->GetMetrics(
            std::clamp(static_cast<int>(std::lround(m_fontSize * scale)), 1, Font::kMaxPixelSize));
        float k = static_cast<float>(m_fontSize) /
                  static_cast<float>(std::clamp(static_cast<int>(std::lround(m_fontSize * scale)), 1, Font::kMaxPixelSize));
        // Base metrics give a height to lines with no characters of their own, such as a blank
        // line between two newlines.
        m_baseAscender = base.ascender * k;
        m_baseDescender = base.descender * k;
        m_baseLineHeight = base.lineHeight * k;
    }

    // The first character of a line gets no kerning, so the result depends on where the line
    // starts. Pairs rasterised at different pixel sizes get none either.
    float Kerning(int i, int lineFirst) const {
        if (i <= lineFirst) return 0.0f;
        const Measured& a = m_chars[i - 1];
        const Measured& b = m_chars[i];
        if (a.pixelSize != b.pixelSize || a.ch.codepoint == U'\n') return 0.0f;
        return m_s.font->GetKerning(a.ch.codepoint, b.ch.codepoint, b.pixelSize) * b.unitsPerPixel;
    }

    // Greedy, in one pass. With advances of 10, no kerning and maxWidth 40, "ab cd" reaches x = 40
    // after c; d would make 50, so the line {0, 3} is closed, c is carried over with x = 10, and d
    // is tried again on the new line.
    std::vector<RawLine> BreakLines(float maxWidth, bool wrap) const {
        std::vector<RawLine> lines;
        int n = static_cast<int>(m_chars.size());
        int start = 0, lastSpace = -1;
        float x = 0;
        for (int i = 0; i < n;) {
            char32_t c = m_chars[i].ch.codepoint;
            if (c == U'\n') {
                lines.push_back({start, i + 1});
                start = i + 1;
                x = 0;
                lastSpace = -1;
                ++i;
                continue;
            }
            float adv = m_chars[i].advance + Kerning(i, start);
            // Requiring i > start leaves at least one character on each wrapped line, so the loop
            // advances even when maxWidth is zero. Spaces never cause a break; they hang past the
            // edge, and MeasureLine leaves them out of the width.
            if (wrap && i > start && !IsBreakingSpace(c) && x + adv > maxWidth + 1e-3f) {
                // Break after the last space on the line; a word longer than the line breaks where it is.
                int next = lastSpace >= start ? lastSpace + 1 : i;
                lines.push_back({start, next});
                start = next;
                lastSpace = -1;
                x = 0;
                // Sums the carried characters afresh because the new first one loses its kerning.
                // i stays put, so the character that overflowed is tested against the new line.
                for (int k = start; k < i; ++k) x += m_chars[k].advance + Kerning(k, start);
                continue;
            }
            if (IsBreakingSpace(c)) lastSpace = i;
            x += adv;
            ++i;
        }
        // Added even when empty, so there is at least one line, and text ending in a newline gets
        // an empty last line for the caret.
        lines.push_back({start, n});
        return lines;
    }

    struct LineMetrics { float ascender, descender, lineHeight, width; };
    // Height comes from the extremes of the line's characters, width from the pen position after
    // the last non-space. With advances of 10, " ab " is 30 wide: the leading space counts, the
    // trailing one does not.
    LineMetrics MeasureLine(const RawLine& l) const {
        LineMetrics m{0, 0, 0, 0};
        bool any = false;
        float x = 0, inkEnd = 0;
        for (int i = l.first; i < l.end; ++i) {
            const Measured& c = m_chars[i];
            if (c.ch.codepoint == U'\n') continue;
            x += c.advance + Kerning(i, l.first);
            if (!IsBreakingSpace(c.ch.codepoint)) inkEnd = x;
            m.ascender = any ? std::max(m.ascender, c.ascender) : c.ascender;
            m.descender = any ? std::min(m.descender, c.descender) : c.descender;
            m.lineHeight = any ? std::max(m.lineHeight, c.lineHeight) : c.lineHeight;
            any = true;
        }
        if (!any) m = {m_baseAscender, m_baseDescender, m_baseLineHeight, 0};
        m.width = inkEnd;
        return m;
    }

    // Line spacing applies between lines but not after the last: three lines of 20 at spacing 1.5
    // give 30 + 30 + 20 = 80.
    float BlockHeight(const std::vector<LineMetrics>& lm, size_t count) const {
        float h = 0;
        for (size_t i = 0; i < count; ++i)
            h += (i + 1 < count) ? lm[i].lineHeight * m_s.lineSpacing : lm[i].lineHeight;
        return h;
    }

    float UnwrappedWidth() const {
        float widest = 0;
        // The width argument is ignored when wrap is false; only newlines split the text here.
        for (const RawLine& l : BreakLines(0, false)) widest = std::max(widest, MeasureLine(l).width);
        return widest;
    }

    const std::vector<Measured>& chars() const { return m_chars; }

private:
    const TextSettings& m_s;
    int m_fontSize;
    std::vector<Measured> m_chars;
    float m_baseAscender = 0, m_baseDescender = 0, m_baseLineHeight = 0;
};

// Does the text fit the extents at this size? (Best fit searches on this.)
bool Fits(const TextSettings& s, const std::vector<StyledChar>& chars, int size, const Rect& extents) {
    // Characters whose markup sets a size keep it at each trial size; only the rest follow the
    // size being tried.
    Builder b(s, size);
    b.Measure(chars);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    auto lines = b.BreakLines(extents.width, wrap);
    std::vector<Builder::LineMetrics> lm;
    float widest = 0;
    for (const auto& l : lines) {
        lm.push_back(b.MeasureLine(l));
        widest = std::max(widest, lm.back().width);
        // A word broken mid-way means the size is too big for the width.
        if (wrap && l.end > l.first && l.end < static_cast<int>(b.chars().size())) {
            char32_t last = b.chars()[l.end - 1].ch.codepoint;
            if (!IsBreakingSpace(last) && last != U'\n') return false;
        }
    }
    // Still needed when wrapping, since a single character can be wider than the rectangle. Both
    // dimensions are tested whatever the overflow modes say.
    if (widest > extents.width + 1e-3f) return false;
    return b.BlockHeight(lm, lm.size()) <= extents.height + 1e-3f;
}

TextLayout LayoutOnce(std::u32string_view text, const TextSettings& s, const Rect& extents) {
    TextLayout out;
    std::vector<StyledChar> chars = ParseRichText(text, s.richText);
    int size = std::max(1, s.fontSize);
    if (s.resizeTextForBestFit) {
        // If the minimum exceeds the maximum, both ends become the maximum: 50 and 40 search only
        // size 40.
        int lo = std::max(1, std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
        int hi = std::max(lo, s.resizeTextMaxSize);
        size = lo;  // smallest allowed, even when nothing fits
        // Binary search for the largest size that fits, relying on larger sizes fitting no better
        // than smaller ones. From 10 to 40 it tries 25 first, then 33 if that fits or 17 if not.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (Fits(s, chars, mid, extents)) { size = mid; lo = mid + 1; } else { hi = mid - 1; }
        }
    }
    out.fontSizeUsed = size;

    Builder b(s, size);
    b.Measure(chars);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<RawLine> lines = b.BreakLines(extents.width, wrap);
    std::vector<Builder::LineMetrics> lm;
    lm.reserve(lines.size());
    for (const RawLine& l : lines) lm.push_back(b.MeasureLine(l));
    out.preferredHeight = b.BlockHeight(lm, lm.size());
    // Wrapped lines say nothing about the natural width, so a second break without wrapping finds
    // it; otherwise the lines at hand already have it.
    out.preferredWidth = wrap ? b.UnwrappedWidth() : 0;
    if (!wrap) for (const auto& m : lm) out.preferredWidth = std::max(out.preferredWidth, m.width);

    // Truncation keeps the lines that fit completely.
    size_t visible = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        visible = 0;
        float top = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The line's own height is tested without spacing. In a height of 50, lines of 20 at
            // spacing 1.5 start at 0, 30 and 60, so two are kept. Stopping at the first misfit
            // means a shorter line further down cannot reappear.
            if (top + lm[i].lineHeight > extents.height + 1e-3f) break;
            top += lm[i].lineHeight * s.lineSpacing;
            visible = i + 1;
        }
    }
    float blockHeight = b.BlockHeight(lm, visible);

    // Relies on the order of TextAnchor: LowerCenter is 7, so column 7 % 3 = 1 and row 7 / 3 = 2.
    int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float blockTop = extents.yMax();
    // A block taller than the rectangle sticks out equally above and below: height 100 and block
    // 140 put the top 20 above yMax.
    if (row == 1) blockTop = extents.yMax() - (extents.height - blockHeight) * 0.5f;
    if (row == 2) blockTop = extents.yMin() + blockHeight;

    const auto& mc = b.chars();
    out.carets.assign(text.size() + 1, CaretStop{});
    std::vector<bool> caretSet(text.size() + 1, false);
    const auto& pages = s.font->atlas().pages();

    float top = blockTop;
    CaretStop endCaret{{extents.xMin(), blockTop}, 0, -1};
    for (size_t li = 0; li < lines.size(); ++li) {
        const RawLine& l = lines[li];
        const auto& m = lm[li];
        bool shown = li < visible;
        float baseline = top - m.ascender;
        float lineX = extents.xMin();
        if (column == 1) lineX = extents.xMin() + (extents.width - m.width) * 0.5f;
        if (column == 2) lineX = extents.xMax() - m.width;
        if (shown) {
            TextLine tl;
            tl.firstChar = l.first;
            tl.charCount = l.end - l.first;
            tl.top = top;
            tl.baseline = baseline;
            tl.height = m.lineHeight * s.lineSpacing;
            tl.width = m.width;
            out.lines.push_back(tl);
        }
        float x = lineX;
        float caretFoot = baseline + m.descender;
        float caretHeight = m.ascender - m.descender;
        // Visible lines come first, so this equals li for them; carets on truncated lines get -1,
        // which CaretIndexAt skips.
        int lineIndex = shown ? static_cast<int>(out.lines.size()) - 1 : -1;
        for (int i = l.first; i < l.end; ++i) {
            const Measured& c = mc[i];
            float kern = b.Kerning(i, l.first);
            x += kern;
            int src = c.ch.sourceIndex;
            // Set before the drawing test, so spaces, newlines and undrawn characters get a caret
            // too.
            out.carets[src] = {{x, caretFoot}, caretHeight, lineIndex};
            caretSet[src] = true;
            if (shown && c.ch.codepoint != U'\n' && c.glyph.slot.page >= 0 &&
                c.glyph.slot.page < static_cast<int>(pages.size())) {
                const auto& g = c.glyph;
                const auto& page = pages[g.slot.page];
                float k = c.unitsPerPixel;
                TextQuad q;
                float x0 = x + g.bearingX * k;
                // bearingY leads from the baseline up to the glyph's top edge, while the rect
                // starts at its bottom. Baseline 100, bearing 12, slot height 16 and k = 0.5 give
                // a top of 106 and a bottom of 98.
                float y1 = baseline + g.bearingY * k;
                q.rect = Rect(x0, y1 - g.slot.height * k, g.slot.width * k, g.slot.height * k);
                q.uv = Rect(static_cast<float>(g.slot.x) / page.width, static_cast<float>(g.slot.y) / page.height,
                            static_cast<float>(g.slot.width) / page.width,
                            static_cast<float>(g.slot.height) / page.height);
                q.page = g.slot.page;
                q.color = c.ch.color ? *c.ch.color : s.color;
                q.customColor = c.ch.color.has_value();
                // Markup replaces the colour but its alpha is multiplied by the text's, so fading
                // the text fades coloured runs as well: 0.5 and 0.5 give 0.25.
                if (q.customColor) q.color.a *= s.color.a;
                out.quads.push_back(q);
            }
            x += c.advance;
        }
        // After the line's last character (or the newline that ended it).
        bool endsWithNewline = l.end > l.first && mc[l.end - 1].ch.codepoint == U'\n';
        // Later lines overwrite this, so the final value comes from the last line.
        if (!endsWithNewline) endCaret = {{x, caretFoot}, caretHeight, lineIndex};
        else if (li + 1 == lines.size()) endCaret = {{lineX, caretFoot}, caretHeight, lineIndex};
        top -= m.lineHeight * s.lineSpacing;
    }
    // Code points hidden inside markup take the caret of whatever follows them.
    out.carets[text.size()] = endCaret;
    caretSet[text.size()] = true;
    // Walking backwards means the next entry is already final: if 0 to 2 are hidden and 3 is
    // visible, 2 copies 3, then 1 copies 2, then 0 copies 1.
    for (size_t i = text.size(); i-- > 0;)
        if (!caretSet[i]) out.carets[i] = out.carets[i + 1];
    out.atlasGeneration = s.font->atlasGeneration();
    return out;
}

}  // namespace

TextLayout LayoutText(std::u32string_view text, const TextSettings& s, const Rect& extents) {
    if (!s.font) return {};
    // Read before the layout fetches any glyphs, so that a change during it shows up in the
    // comparison below.
    uint32_t generation = s.font->atlasGeneration();
    TextLayout out = LayoutOnce(text, s, extents);
    // The atlas starting over mid-way invalidates the glyphs placed before; once more is enough.
    if (s.font->atlasGeneration() != generation) out = LayoutOnce(text, s, extents);
    return out;
}

int TextLayout::CaretIndexAt(Vector2 p) const {
    int best = 0;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < carets.size(); ++i) {
        const CaretStop& c = carets[i];
        if (c.line < 0) continue;
        float dy = p.y < c.position.y ? c.position.y - p.y : (p.y > c.position.y + c.height ? p.y - c.position.y - c.height : 0);
        // Vertical distance weighs 1000 times more, so the line is chosen first and the character
        // second. Ties keep the lowest index, and with no visible caret the result is 0.
        float score = dy * 1000.0f + std::fabs(p.x - c.position.x);
        if (score < bestScore) { bestScore = score; best = static_cast<int>(i); }
    }
    return best;
}

}  // namespace engine::ui
