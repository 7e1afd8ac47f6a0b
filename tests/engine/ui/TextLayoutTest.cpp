/*
 * Follows text from bytes to placed glyphs: decoding, font metrics and the glyph atlas, rich text
 * tags, line layout and caret lookup. Layout tests go through one helper that decodes UTF-8 and
 * fills in a shared font, then inspect the resulting lines, quads and carets. Indices in those
 * results count code points, not bytes, and y grows upwards, so a later line has a smaller top.
 * Sizes are mostly compared with each other or with measured values, because exact widths depend
 * on the font.
 */
#include "engine/core/Debug.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

// The static keeps one font alive for the whole run, so the raw pointer handed to layouts stays
// valid and the glyph cache is shared between tests.
std::shared_ptr<Font> TestFont() {
    static auto font = Font::LoadFromFile(SALTMARROW_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf");
    return font;
}

// Takes the settings by value, so setting the font does not touch the caller's copy.
TextLayout Lay(const std::string& text, TextSettings s, Rect extents = Rect(0, 0, 400, 200)) {
    s.font = TestFont().get();
    return LayoutText(DecodeUtf8(text), s, extents);
}

// Decodes first because firstChar and charCount are code point positions; slicing the byte string
// with them would cut multi-byte characters apart.
std::string LineText(const std::string& text, const TextLine& l) {
    auto cps = DecodeUtf8(text);
    return EncodeUtf8(std::u32string_view(cps).substr(l.firstChar, l.charCount));
}

}  // namespace

TEST(UiFont, ShippedFontLoadsAndCachesGlyphs) {
    auto font = TestFont();
    ASSERT_FALSE(font->isPlaceholder());
    EXPECT_TRUE(font->HasCharacter(U'A'));
    FontMetrics m = font->GetMetrics(32);
    EXPECT_GT(m.ascender, 20);
    EXPECT_LT(m.descender, 0);
    // The descender is negative, so subtracting it adds the depth below the baseline. The extra 1
    // allows for rounding to whole pixels.
    EXPECT_GE(m.lineHeight, m.ascender - m.descender - 1);
    GlyphInfo a = font->GetGlyph(U'A', 32);
    GlyphInfo again = font->GetGlyph(U'A', 32);
    // The same page and position the second time shows that the glyph came from the cache and was
    // not drawn into a new slot.
    EXPECT_EQ(a.slot.page, again.slot.page);
    EXPECT_EQ(a.slot.x, again.slot.x);
    EXPECT_EQ(a.slot.y, again.slot.y);
    EXPECT_GT(a.slot.width, 10);
    GlyphInfo space = font->GetGlyph(U' ', 32);
    EXPECT_EQ(space.slot.page, -1);  // no ink, no atlas space
    EXPECT_GT(space.advance, 0);
    // Bold is a different glyph, and wider.
    GlyphInfo bold = font->GetGlyph(U'A', 32, FontStyle::Bold);
    // Style is part of the cache key: a bold A must not be given the slot of the regular one.
    EXPECT_FALSE(bold.slot.x == a.slot.x && bold.slot.y == a.slot.y);
    EXPECT_GE(bold.slot.width, a.slot.width);
}

TEST(UiFont, MissingOrBrokenFileGivesAWarningAndBoxes) {
    LogCapture log;
    auto missing = Font::LoadFromFile("/nonexistent/font.ttf");
    // A failed load still returns a usable font object marked as a placeholder, so callers need no
    // null check here.
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_TRUE(log.Contains("font file not found", LogLevel::Warning));
    auto broken = Font::LoadFromMemory({1, 2, 3, 4}, "junk.ttf");
    EXPECT_TRUE(broken->isPlaceholder());
    // Text still lays out, drawing one visible box per non-space character.
    TextSettings s;
    s.font = broken.get();
    TextLayout l = LayoutText(U"ab c", s, Rect(0, 0, 300, 100));
    // "ab c" has three characters with a box; the space advances without drawing.
    EXPECT_EQ(l.quads.size(), 3u);
}

TEST(UiGlyphAtlas, StartsOverWhenFullAndTellsTextToRelayout) {
    GlyphAtlas atlas(64, 1);
    uint32_t gen = atlas.generation();
    int placed = 0;
    // The bound of 1000 ends the loop if the atlas never starts over, so the test fails instead of
    // hanging.
    while (atlas.generation() == gen && placed < 1000) {
        auto slot = atlas.Allocate(20, 20);
        // The allocation that triggers the restart must still return a valid slot, taken from the
        // emptied atlas.
        ASSERT_GE(slot.page, 0);
        ++placed;
    }
    // Below the 4x4 white block, two rows of three fit in 64x64 with gutters; the seventh starts over.
    EXPECT_EQ(placed, 7);
    // A restart cannot help a glyph wider than the 64 pixel page, so the request is turned down
    // with page -1.
    EXPECT_EQ(atlas.Allocate(100, 10).page, -1);  // bigger than a page
    // A font with a tiny atlas still lays out a long text correctly (it re-lays after a restart).
    auto font = Font::LoadFromFile(SALTMARROW_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf");
    TextSettings s;
    s.font = font.get();
    s.fontSize = 120;
    TextLayout l = LayoutText(U"abcdefghijklmnopqrstuvwxyz", s, Rect(0, 0, 5000, 200));
    // Quads point into the atlas, so a layout is usable while its generation equals the font's.
    // After the call they must agree, even if glyphs were added on the way.
    EXPECT_EQ(l.atlasGeneration, font->atlasGeneration());
}

TEST(UiTextLayout, AlignmentPlacesLinesInTheRect) {
    TextSettings s;
    s.fontSize = 20;
    // The rect is away from the origin, so a layout that forgot to add x or y would fail.
    Rect r(100, 50, 400, 200);
    // Column runs 0 to 2 from left to right and row 0 to 2 from top to bottom, telling which edge
    // or centre to compare.
    struct Case { TextAnchor anchor; int column; int row; };
    for (Case c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 1, 1},
                   Case{TextAnchor::LowerRight, 2, 2}, Case{TextAnchor::UpperRight, 2, 0},
                   Case{TextAnchor::LowerLeft, 0, 2}}) {
        s.alignment = c.anchor;
        TextLayout l = Lay("Hello", s, r);
        ASSERT_EQ(l.lines.size(), 1u);
        const TextLine& line = l.lines[0];
        float left = l.carets[0].position.x;
        float right = left + line.width;
        if (c.column == 0) { EXPECT_NEAR(left, r.xMin(), 0.01f); }
        if (c.column == 1) { EXPECT_NEAR((left + right) / 2, r.center().x, 0.01f); }
        if (c.column == 2) { EXPECT_NEAR(right, r.xMax(), 0.01f); }
        // With y upwards the block reaches down from the first line's top. For LowerRight that
        // bottom must be 50 and the line must end at 100 + 400 = 500.
        float blockTop = line.top, blockBottom = line.top - l.preferredHeight;
        if (c.row == 0) { EXPECT_NEAR(blockTop, r.yMax(), 0.01f); }
        if (c.row == 1) { EXPECT_NEAR((blockTop + blockBottom) / 2, r.center().y, 0.01f); }
        if (c.row == 2) { EXPECT_NEAR(blockBottom, r.yMin(), 0.01f); }
        // Ink may overhang a glyph's advance a little, hence the slack of 2 units.
        for (const TextQuad& q : l.quads) {  // ink stays near the rect
            EXPECT_GE(q.rect.xMin(), r.xMin() - 2);
            EXPECT_LE(q.rect.xMax(), r.xMax() + 2);
        }
    }
}

TEST(UiTextLayout, LineBreaksAndWrapping) {
    TextSettings s;
    s.fontSize = 20;
    {
        TextLayout l = Lay("one\ntwo\n\nfour", s);
        ASSERT_EQ(l.lines.size(), 4u);
        // The empty line between two breaks counts as a line, with zero width.
        EXPECT_EQ(l.lines[2].width, 0);
        EXPECT_GT(l.lines[0].top, l.lines[1].top);
    }
    {
        TextLayout l = Lay("ends with a break\n", s);
        EXPECT_EQ(l.lines.size(), 2u);
        EXPECT_EQ(l.carets.back().line, 1);  // the caret goes to the new empty line
    }
    // Wrapping breaks between words, never inside one that fits.
    const std::string text = "the quick brown fox jumps over the lazy dog";
    TextLayout wide = Lay(text, s, Rect(0, 0, 2000, 200));
    ASSERT_EQ(wide.lines.size(), 1u);
    float full = wide.lines[0].width;
    TextLayout narrow = Lay(text, s, Rect(0, 0, full * 0.45f, 400));
    // Two lines of 45 percent hold at most 90 percent of the text, so at least three are needed.
    ASSERT_GE(narrow.lines.size(), 3u);
    for (const TextLine& l : narrow.lines) {
        EXPECT_LE(l.width, full * 0.45f + 0.01f);
        std::string t = LineText(text, l);
        // The space at a break is not carried over to the start of the next line, which would
        // indent it.
        EXPECT_NE(t.front(), ' ') << t;
    }
    // The preferred width is that of the unwrapped text, whatever the rect, while the preferred
    // height below does follow the wrapping.
    EXPECT_NEAR(narrow.preferredWidth, full, 0.01f);
    EXPECT_GT(narrow.preferredHeight, wide.preferredHeight * 2.5f);
    // A word longer than the line breaks where it must.
    TextLayout word = Lay("Supercalifragilistic", s, Rect(0, 0, 60, 400));
    EXPECT_GE(word.lines.size(), 3u);
    // Overflow keeps one line, past the rect.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayout over = Lay(text, s, Rect(0, 0, 100, 200));
    ASSERT_EQ(over.lines.size(), 1u);
    EXPECT_GT(over.lines[0].width, 100);
}

TEST(UiTextLayout, TruncateDropsLinesThatDoNotFitOverflowKeepsThem) {
    TextSettings s;
    s.fontSize = 20;
    const std::string text = "1\n2\n3\n4\n5\n6";
    float lineH = Lay("1", s).preferredHeight;
    // Room for three and a half lines: the fourth fits partly, and truncation drops it whole.
    Rect r(0, 0, 200, lineH * 3.5f);
    TextLayout cut = Lay(text, s, r);
    EXPECT_EQ(cut.lines.size(), 3u);
    // Digits and breaks alternate, so index 8 is "5". Carets of dropped text keep their place in
    // the list and are marked with line -1, so indices still match the text.
    EXPECT_EQ(cut.carets[8].line, -1);  // "5" is not shown
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(Lay(text, s, r).lines.size(), 6u);
    // A rect lower than one line shows nothing when truncating.
    s.verticalOverflow = VerticalWrapMode::Truncate;
    EXPECT_TRUE(Lay("x", s, Rect(0, 0, 200, lineH * 0.5f)).quads.empty());
}

TEST(UiTextLayout, BestFitPicksTheLargestSizeThatFits) {
    TextSettings s;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 8;
    s.resizeTextMaxSize = 120;
    Rect r(0, 0, 300, 60);
    TextLayout l = Lay("Mission complete", s, r);
    // Strictly between the limits, so the size was really searched for and not just clamped to one
    // end.
    EXPECT_GT(l.fontSizeUsed, 8);
    EXPECT_LT(l.fontSizeUsed, 120);
    EXPECT_LE(l.preferredHeight, r.height + 0.01f);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_LE(l.lines[0].width, r.width + 0.01f);
    // One size larger would not fit.
    s.resizeTextForBestFit = false;
    // Repeats the layout with a fixed size one step up. It may fail to fit by wrapping, by height
    // or by width, so any of the three is accepted.
    s.fontSize = l.fontSizeUsed + 1;
    TextLayout bigger = Lay("Mission complete", s, r);
    EXPECT_TRUE(bigger.lines.size() > 1 || bigger.preferredHeight > r.height || bigger.lines[0].width > r.width);
}

TEST(UiTextLayout, RichTextColoursAndSizesWithoutDrawingTags) {
    TextSettings s;
    s.fontSize = 20;
    s.color = Color(1, 1, 1, 0.5f);
    TextLayout l = Lay("a<color=#ff0000>b</color><b>c</b>", s);
    ASSERT_EQ(l.quads.size(), 3u);
    EXPECT_EQ(l.quads[0].color, Color(1, 1, 1, 0.5f));
    // The tag replaces the colour but the base alpha of 0.5 still applies, so faded text fades its
    // coloured parts too.
    EXPECT_EQ(l.quads[1].color, Color(1, 0, 0, 0.5f));
    // Not markup: shown as typed.
    EXPECT_EQ(Lay("<x>", s).quads.size(), 3u);
    EXPECT_EQ(Lay("a < b", s).quads.size(), 3u);
    EXPECT_EQ(Lay("</b>", s).quads.size(), 4u);  // closing tag with nothing open
    s.richText = false;
    // With rich text off, the tags are drawn: 3 + 1 + 4 = 8 characters.
    EXPECT_EQ(Lay("<b>c</b>", s).quads.size(), 8u);
    s.richText = true;
    TextLayout sized = Lay("a<size=40>a</size>", s);
    ASSERT_EQ(sized.quads.size(), 2u);
    // Size 40 against 20 should about double the height; 1.7 leaves room for pixel rounding.
    EXPECT_GT(sized.quads[1].rect.height, sized.quads[0].rect.height * 1.7f);
    // The four-digit short form is refused, while eight digits carry alpha: 0x80 is 128.
    EXPECT_EQ(ParseColorValue("#0f08"), std::nullopt);
    EXPECT_EQ(ParseColorValue("#00ff0080")->a, 128 / 255.0f);
}

TEST(UiTextLayout, CaretsFollowTheTextAndPointsMapBack) {
    TextSettings s;
    s.fontSize = 20;
    TextLayout l = Lay("abc\nde", s);
    // Six code points, break included, give seven carets: one before each and one after the last.
    ASSERT_EQ(l.carets.size(), 7u);
    EXPECT_LT(l.carets[0].position.x, l.carets[1].position.x);
    EXPECT_LT(l.carets[1].position.x, l.carets[2].position.x);
    // Index 3 is the line break, so caret 4 stands before "d" at the start of the second line.
    EXPECT_EQ(l.carets[4].line, 1);
    EXPECT_NEAR(l.carets[4].position.x, l.carets[0].position.x, 0.01f);
    // Clicking just right of "b" puts the caret after it; clicking on line two lands there.
    Vector2 nearB{l.carets[2].position.x - 0.5f, l.carets[2].position.y + 5};
    EXPECT_EQ(l.CaretIndexAt(nearB), 2);
    // A point far right of the text snaps to the end of its line, here caret 6.
    Vector2 end{1000, l.carets[6].position.y + 2};
    EXPECT_EQ(l.CaretIndexAt(end), 6);
}

TEST(UiUtf8, RoundTripAndMalformedBytes) {
    std::string s = "Grüße ⚓ 🏴‍☠️";
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
    // A lead byte with nothing after it turns into one replacement character; the "a" before it is
    // kept.
    std::u32string bad = DecodeUtf8(std::string("a\xC3", 2));
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[1], 0xFFFDu);
    EXPECT_EQ(DecodeUtf8("\xC0\xAF").size(), 2u);  // overlong: two replacement characters
    // Three bytes form one code point and "x" is the second. The letter also ends the hex escape,
    // since it is not a hex digit.
    EXPECT_EQ(Utf8Length("\xE2\x9A\x93x"), 2u);
}
