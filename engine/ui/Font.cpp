/*
 * Turns characters into glyph images in the font's own atlas and supplies the metrics, advances
 * and kerning for laying out text. Without a usable face a font still answers, with estimated
 * metrics and box outlines. GetGlyph caches what Rasterise draws, for as long as the atlas keeps
 * its generation, and PageTexture uploads the pages that changed. The face holds one active pixel
 * size at a time, so size-dependent reads go through SelectSize first.
 */
#include "engine/ui/Font.h"

#include "engine/core/Debug.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine::ui {

namespace {
// A failed start is kept as null for the rest of the process; it is not tried again.
FT_Library Library() {
    // One library for the process: fonts are made and used on the main thread only.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            Debug::LogError("FreeType could not be initialised; text will show as boxes");
            return static_cast<FT_Library>(nullptr);
        }
        return lib;
    }();
    return library;
}

FT_Face Face(void* f) { return static_cast<FT_Face>(f); }

// Code points fit in bits 0 to 20, the size starts at bit 21 and the style at bit 40, so the parts
// stay apart. 'A' at 16 px with style 0 gives 65 + 16 * 2097152 = 33554497.
uint64_t GlyphKey(char32_t cp, int size, FontStyle style) {
    return static_cast<uint64_t>(cp) | (static_cast<uint64_t>(size) << 21) |
           (static_cast<uint64_t>(style) << 40);
}

int ClampSize(int px) { return std::clamp(px, 1, Font::kMaxPixelSize); }
}  // namespace

std::shared_ptr<Font> Font::CreatePlaceholder(std::string name) {
    std::shared_ptr<Font> font(new Font());
    font->m_name = std::move(name);
    return font;
}

// Never returns null: a missing file yields a placeholder, with the reason in error when given. On
// success error is left untouched.
std::shared_ptr<Font> Font::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string msg = "font file not found: " + path;
        if (error) *error = msg;
        Debug::LogWarning("[UI] ", msg, " (text will show as boxes)");
        return CreatePlaceholder(path);
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromMemory(std::move(bytes), path, error);
}

std::shared_ptr<Font> Font::LoadFromMemory(std::vector<uint8_t> bytes, std::string name, std::string* error) {
    std::shared_ptr<Font> font(new Font());
    font->m_name = std::move(name);
    // FreeType reads from this buffer for the face's whole life without copying it, so the bytes
    // must be in the font before the face is opened and must not change while it is open.
    font->m_fileBytes = std::move(bytes);
    FT_Face face = nullptr;
    FT_Library lib = Library();
    int rc = lib ? FT_New_Memory_Face(lib, font->m_fileBytes.data(), static_cast<FT_Long>(font->m_fileBytes.size()),
                                      0, &face)
                 : -1;
    if (rc != 0 || !face) {
        std::string msg = "not a readable font: " + font->m_name;
        if (error) *error = msg;
        Debug::LogWarning("[UI] ", msg, " (text will show as boxes)");
        font->m_fileBytes.clear();
        return font;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    font->m_face = face;
    font->m_hasKerning = FT_HAS_KERNING(face);
    return font;
}

// The body runs before the members are destroyed, so m_fileBytes still exists while the face
// closes.
Font::~Font() {
    if (m_face) FT_Done_Face(Face(m_face));
}

bool Font::SelectSize(int px) {
    if (!m_face) return false;
    if (m_selectedSize == px) return true;
    if (FT_Set_Pixel_Sizes(Face(m_face), 0, static_cast<FT_UInt>(px)) != 0) return false;
    m_selectedSize = px;
    return true;
}

// FreeType gives these in 1/64 pixel, so an ascender of 1216 becomes 19. When the size cannot be
// selected, estimates stand in: 20 px gives 16, -4 and 23.
FontMetrics Font::GetMetrics(int pixelSize) {
    int px = ClampSize(pixelSize);
    if (auto it = m_metrics.find(px); it != m_metrics.end()) return it->second;
    FontMetrics m;
    if (SelectSize(px)) {
        const FT_Size_Metrics& sm = Face(m_face)->size->metrics;
        m.ascender = sm.ascender / 64.0f;
        m.descender = sm.descender / 64.0f;
        m.lineHeight = sm.height / 64.0f;
    } else {
        m.ascender = px * 0.8f;
        m.descender = -px * 0.2f;
        m.lineHeight = px * 1.15f;
    }
    m_metrics[px] = m;
    return m;
}

bool Font::HasCharacter(char32_t cp) const {
    return m_face && FT_Get_Char_Index(Face(m_face), cp) != 0;
}

// The reference points into m_glyphs, which a later call may clear, so copy what is needed before
// asking for another glyph.
const GlyphInfo& Font::GetGlyph(char32_t cp, int pixelSize, FontStyle style) {
    if (m_glyphsGeneration != m_atlas.generation()) {
        m_glyphs.clear();
        m_glyphsGeneration = m_atlas.generation();
    }
    int px = ClampSize(pixelSize);
    uint64_t key = GlyphKey(cp, px, style);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
    // Making room can restart the atlas, so the generation is checked again before this glyph is
    // stored; otherwise it would sit among entries whose slots are gone.
    GlyphInfo g = Rasterise(cp, px, style);
    if (m_glyphsGeneration != m_atlas.generation()) {
        // The atlas started over to make room: everything cached before is gone.
        m_glyphs.clear();
        m_glyphsGeneration = m_atlas.generation();
    }
    return m_glyphs.emplace(key, g).first->second;
}

// Blank characters get only an advance and take no atlas room. At 28 px the box is 14 x 19 with an
// outline of 2, an advance of 17 and a left bearing of 1.
GlyphInfo Font::BoxGlyph(int px, bool hasInk) {
    GlyphInfo g;
    g.present = false;
    g.advance = std::round(px * 0.6f);
    if (!hasInk) return g;
    int w = std::max(3, static_cast<int>(px * 0.5f)), h = std::max(3, static_cast<int>(px * 0.7f));
    std::vector<uint8_t> box(static_cast<size_t>(w) * h, 0);
    int t = std::max(1, px / 14);  // outline thickness
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < t || y < t || x >= w - t || y >= h - t) box[static_cast<size_t>(y) * w + x] = 255;
    g.slot = m_atlas.Allocate(w, h);
    m_atlas.BlitTopDown(g.slot, box.data(), w);
    g.bearingX = std::round(px * 0.05f);
    g.bearingY = static_cast<float>(h);
    return g;
}

// The ink flag matters only for the box fallbacks, where it keeps spaces and line breaks
// invisible.
GlyphInfo Font::Rasterise(char32_t cp, int px, FontStyle style) {
    bool ink = !(cp == U' ' || cp == U'\t' || cp == 0xA0 || cp == U'\n' || cp == U'\r');
    if (!SelectSize(px)) return BoxGlyph(px, ink);
    FT_Face face = Face(m_face);
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Index 0 is the font's own "missing character" box: a visible placeholder.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return BoxGlyph(px, ink);
    FT_GlyphSlot slot = face->glyph;
    // Both styles are synthesised on the glyph's outline, so they must come before rendering. The
    // advance is read afterwards and includes any widening.
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Embolden(slot);
    if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return BoxGlyph(px, ink);

    GlyphInfo g;
    g.present = index != 0;
    g.advance = slot->advance.x / 64.0f;
    g.bearingX = static_cast<float>(slot->bitmap_left);
    g.bearingY = static_cast<float>(slot->bitmap_top);
    const FT_Bitmap& bm = slot->bitmap;
    // A space renders to an empty bitmap: it keeps its advance but gets no atlas slot.
    if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        g.slot = m_atlas.Allocate(static_cast<int>(bm.width), static_cast<int>(bm.rows));
        m_atlas.BlitTopDown(g.slot, bm.buffer, bm.pitch);
    }
    return g;
}

// The result is in pixels at the selected size, negative when the pair moves closer: -64 from
// FreeType is -1. Fonts without a kerning table give 0.
float Font::GetKerning(char32_t left, char32_t right, int pixelSize) {
    if (!m_hasKerning || !SelectSize(ClampSize(pixelSize))) return 0.0f;
    FT_Face face = Face(m_face);
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                       &k) != 0)
        return 0.0f;
    return k.x / 64.0f;
}

// Makes sure a page exists before asking for its white spot, so solid shapes can be drawn with the
// same texture as glyphs on page 0.
const Texture* Font::SolidTexture(Vector2& uv) {
    m_atlas.EnsurePage();
    uv = m_atlas.WhiteUv();
    return PageTexture(0);
}

// Uploads only when the page's version differs from the one last sent, so repeated calls for an
// unchanged page cost little. The font owns the texture; a page that changes size gets a new one,
// so fetch the pointer again rather than keeping it.
const Texture* Font::PageTexture(int page) {
    const auto& pages = m_atlas.pages();
    if (page < 0 || page >= static_cast<int>(pages.size())) return nullptr;
    if (m_pageTextures.size() < pages.size()) m_pageTextures.resize(pages.size());
    PageTextureState& st = m_pageTextures[page];
    const GlyphAtlas::Page& p = pages[page];
    if (!st.texture || st.texture->width() != p.width || st.texture->height() != p.height) {
        st.texture = std::make_shared<Texture2D>(p.width, p.height, TextureFormat::Alpha8);
        st.texture->wrapMode = TextureWrapMode::Clamp;
        st.version = 0;
    }
    if (st.version != p.version) {
        st.texture->SetPixelData(p.pixels.data(), p.pixels.size());
        st.texture->Apply();
        st.version = p.version;
    }
    return st.texture.get();
}

}  // namespace engine::ui
