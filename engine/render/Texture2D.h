#pragma once
// A picture in memory: RGBA (4 bytes a pixel) or Alpha8 (1 byte, sampled as white
// with that alpha, for glyph atlases). Rows are stored bottom-up, as textures are
// addressed with (0, 0) at the bottom-left.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    TextureFormat format() const { return m_format; }
    int bytesPerPixel() const { return m_format == TextureFormat::RGBA32 ? 4 : 1; }

    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    /// Bilinear sample at normalised coordinates (wraps or clamps like the GPU would).
    Color GetPixelBilinear(float u, float v) const;
    void Fill(const Color& c);
    /// Copies a whole image (rows bottom-up); false (and nothing changed) if the size is wrong.
    bool SetPixelData(const uint8_t* bytes, size_t size);
    std::vector<uint8_t>& data() { return m_pixels; }
    const std::vector<uint8_t>& data() const { return m_pixels; }
    /// Resizes, keeping nothing of the old picture (cleared to transparent).
    void Reinitialize(int width, int height);
    /// Marks the pixels as changed so the GPU copy is refreshed before the next draw.
    void Apply() { MarkChanged(); }

    /// Decodes PNG/JPEG/BMP/TGA bytes; on failure keeps the current picture and returns false.
    bool LoadImage(const uint8_t* bytes, size_t size);
    /// Loads a picture file. Never null: a missing or broken file logs a warning and
    /// gives a magenta checker placeholder, so the problem is visible on screen.
    static std::shared_ptr<Texture2D> Load(const std::string& filePath);
    static std::shared_ptr<Texture2D> Placeholder();
    /// A shared 1x1 white texture (the "no texture" of coloured materials).
    static std::shared_ptr<Texture2D> white();

    std::vector<uint8_t> EncodeToPNG() const;
    bool isPlaceholder() const { return m_placeholder; }
    std::string assetPath;  // set when loaded through the asset database

private:
    TextureFormat m_format;
    std::vector<uint8_t> m_pixels;
    bool m_placeholder = false;
};

}  // namespace engine
