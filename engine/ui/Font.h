#pragma once
// A TrueType font rasterised by FreeType into a shared glyph atlas, at whatever
// pixel sizes the texts on screen ask for. A font whose file could not be read
// still works: it draws hollow boxes, so missing text is visible, not silent.
#include "engine/render/Texture2D.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/serialize/EnumNames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::ui {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct FontMetrics {
    float ascender = 0;   // pixels above the baseline
    float descender = 0;  // pixels below the baseline (negative)
    float lineHeight = 0; // baseline-to-baseline distance
};

struct GlyphInfo {
    GlyphAtlas::Slot slot;  // page -1 for glyphs with no ink (spaces)
    float bearingX = 0;     // pen position to the bitmap's left edge
    float bearingY = 0;     // baseline to the bitmap's top edge
    float advance = 0;      // pen movement after the glyph
    bool present = true;    // false when the font has no such character (a box is drawn)
};

class Font {
public:
    /// Loads a .ttf/.otf file. Never null: on failure logs a warning and returns a box font.
    static std::shared_ptr<Font> LoadFromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Font> LoadFromMemory(std::vector<uint8_t> bytes, std::string name,
                                                std::string* error = nullptr);
    /// The font that draws hollow boxes.
    static std::shared_ptr<Font> CreatePlaceholder(std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return m_name; }
    bool isPlaceholder() const { return m_face == nullptr; }

    /// Sizes are clamped to 1..kMaxPixelSize so a stray font size cannot exhaust the atlas.
    static constexpr int kMaxPixelSize = 300;
    FontMetrics GetMetrics(int pixelSize);
    /// Rasterises on first use. The reference stays valid until the next call that adds a glyph.
    const GlyphInfo& GetGlyph(char32_t codepoint, int pixelSize, FontStyle style = FontStyle::Normal);
    /// Pair kerning in pixels (0 when the font has none).
    float GetKerning(char32_t left, char32_t right, int pixelSize);
    bool HasCharacter(char32_t codepoint) const;

    GlyphAtlas& atlas() { return m_atlas; }
    const GlyphAtlas& atlas() const { return m_atlas; }
    /// Changes whenever previously returned glyphs were thrown away.
    uint32_t atlasGeneration() const { return m_atlas.generation(); }
    /// The Alpha8 texture of an atlas page, refreshed when glyphs were added to it.
    const Texture* PageTexture(int page);
    /// Page 0's texture and the uv of its white block, for plain-colour quads that
    /// should batch with this font's text.
    const Texture* SolidTexture(Vector2& uv);

private:
    Font() = default;
    bool SelectSize(int pixelSize);
    GlyphInfo Rasterise(char32_t codepoint, int pixelSize, FontStyle style);
    GlyphInfo BoxGlyph(int pixelSize, bool hasInk);

    std::string m_name;
    std::vector<uint8_t> m_fileBytes;  // FreeType reads the face from this buffer lazily
    void* m_face = nullptr;            // FT_Face; kept opaque so FreeType headers stay private
    bool m_hasKerning = false;
    int m_selectedSize = 0;
    GlyphAtlas m_atlas;
    std::unordered_map<uint64_t, GlyphInfo> m_glyphs;
    uint32_t m_glyphsGeneration = 0;
    std::unordered_map<int, FontMetrics> m_metrics;
    struct PageTextureState { std::shared_ptr<Texture2D> texture; uint64_t version = 0; };
    std::vector<PageTextureState> m_pageTextures;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::FontStyle, {engine::ui::FontStyle::Normal, "Normal"}, {engine::ui::FontStyle::Bold, "Bold"},
                  {engine::ui::FontStyle::Italic, "Italic"}, {engine::ui::FontStyle::BoldAndItalic, "BoldAndItalic"})
