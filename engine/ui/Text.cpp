/*
 * Lays out a string in a rectangle and turns the resulting glyph quads into a mesh. The public
 * fields can change without notice, so Settings takes a snapshot of them on each request, and
 * LayoutFor and PreferredAlong compare it with their own cache key before running LayoutText
 * again. Drawing and measuring keep separate results, and a returned layout reference points into
 * the object, so its contents change with the next relayout.
 */
#include "engine/ui/Text.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {
// Colour is left out because Settings sets it to white for every layout. A new setting that
// affects layout must be compared here, or a stale layout will be reused.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle &&
           a.lineSpacing == b.lineSpacing && a.alignment == b.alignment &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           a.richText == b.richText && a.resizeTextForBestFit == b.resizeTextForBestFit &&
           a.resizeTextMinSize == b.resizeTextMinSize && a.resizeTextMaxSize == b.resizeTextMaxSize &&
           a.scaleFactor == b.scaleFactor;
}
}  // namespace

// The usual dark grey of body text.
Text::Text() { color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1.0f); }

void Text::SetFontName(const std::string& name) {
    m_fontName = name;
    font = FontLibrary::Load(name);
}

Font* Text::resolvedFont() {
    // Stores the default in the field, so font is no longer null after the first call that needs
    // it.
    if (!font) font = FontLibrary::Default();
    return font.get();
}

TextSettings Text::Settings(float scaleFactor) {
    TextSettings s;
    s.font = resolvedFont();
    s.fontSize = std::clamp(fontSize, 1, Font::kMaxPixelSize * 4);
    s.fontStyle = fontStyle;
    // NaN does not equal itself, so letting one through would make SameSettings fail and force a
    // new layout on every call.
    s.lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.richText = supportRichText;
    s.resizeTextForBestFit = resizeTextForBestFit;
    s.resizeTextMinSize = resizeTextMinSize;
    s.resizeTextMaxSize = resizeTextMaxSize;
    s.color = Color::white();  // the colour is applied when the mesh is built, so tints need no relayout
    s.scaleFactor = scaleFactor;
    return s;
}

const TextLayout& Text::LayoutFor(const Rect& rect, float scaleFactor) {
    TextSettings s = Settings(scaleFactor);
    // Quads hold atlas pages and uv coordinates, so a changed atlas generation calls for a new
    // layout even if the text is the same.
    if (m_key.valid && m_key.rect == rect && m_key.generation == s.font->atlasGeneration() && m_key.text == text &&
        SameSettings(m_key.settings, s))
        return m_layout;
    m_layout = LayoutText(DecodeUtf8(text), s, rect);
    m_key = {text, s, rect, m_layout.atlasGeneration, true};
    return m_layout;
}

const TextLayout& Text::layout() {
    auto* rt = rectTransform();
    Canvas* c = canvas();
    return LayoutFor(rt ? rt->rect() : Rect(), c ? c->scaleFactor() : 1.0f);
}

// Measured in the current rectangle with the text's own wrapping and best fit, unlike
// PreferredAlong, which switches best fit off.
float Text::preferredWidth() { return layout().preferredWidth; }
float Text::preferredHeight() { return layout().preferredHeight; }

Vector2 Text::preferredSize() {
    const TextLayout& l = layout();
    return {l.preferredWidth, l.preferredHeight};
}

float Text::PreferredAlong(int axis, float otherSize) {
    Canvas* c = canvas();
    TextSettings s = Settings(c ? c->scaleFactor() : 1.0f);
    // Widths are measured unwrapped; heights at the width the layout offers.
    Rect r(0, 0, axis == 0 ? 1e6f : std::max(0.0f, otherSize), 1e6f);
    // Truncation could hide lines and best fit could change the size; with both off, the result is
    // what the text needs at its set font size. For a height at width 200 the rectangle is 200 by
    // 1e6.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    if (!(m_measureKey.valid && m_measureKey.rect == r && m_measureKey.generation == s.font->atlasGeneration() &&
          m_measureKey.text == text && SameSettings(m_measureKey.settings, s))) {
        m_measure = LayoutText(DecodeUtf8(text), s, r);
        m_measureKey = {text, s, r, m_measure.atlasGeneration, true};
    }
    return axis == 0 ? m_measure.preferredWidth : m_measure.preferredHeight;
}

void Text::PopulateMesh(UiMesh& mesh, const Rect& rect, const MeshContext& ctx) {
    if (text.empty()) return;
    const TextLayout& l = LayoutFor(rect, ctx.scaleFactor);
    Font* f = resolvedFont();
    const Color base = drawColor();
    const Color t = tint();
    // Starts at a value no real page has, so the first quad sets a texture. After that, a run of
    // quads on one page shares a single SetTexture.
    int page = -1;
    for (const TextQuad& q : l.quads) {
        if (q.page != page) {
            page = q.page;
            mesh.SetTexture(f->PageTexture(page));
        }
        // A quad with its own colour ignores the text's rgb but still follows its alpha: quad
        // alpha 1, tint alpha 0.5 and text alpha 0.5 give 0.25.
        Color c = q.customColor ? q.color * Color(t.r, t.g, t.b, t.a * color.a) : base;
        mesh.AddQuad(q.rect, q.uv, c);
    }
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Inherit<Graphic>();
    t.Field("text", &Text::text);
    // The getter prefers the actual font, which may have been assigned without SetFontName. The
    // setter skips the load when the name is unchanged and a font is present.
    t.template Property<std::string>(
        "font", [](const Text& x) { return x.font ? FontLibrary::NameOf(x.font.get()) : x.fontName(); },
        [](Text& x, const std::string& n) { if (n != x.fontName() || !x.font) x.SetFontName(n); });
    t.Field("fontSize", &Text::fontSize);
    t.Field("fontStyle", &Text::fontStyle);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("supportRichText", &Text::supportRichText);
    t.Field("alignment", &Text::alignment);
    t.Field("horizontalOverflow", &Text::horizontalOverflow);
    t.Field("verticalOverflow", &Text::verticalOverflow);
    t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    // What the text needs at its current settings, for layout checks from outside.
    t.Operation("preferredWidth", &Text::preferredWidth);
    t.Operation("preferredHeight", &Text::preferredHeight);
}

}  // namespace engine::ui
