/*
 * Keeps a picture's pixels in memory and converts them to and from colours, raw bytes and encoded
 * files. SetPixel, Fill and SetPixelData change only the bytes, so Apply must follow before the
 * version moves; Reinitialize and LoadImage mark the change themselves. Load goes through
 * LoadImage and falls back to Placeholder when the file cannot be opened or decoded.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Debug.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 128, and 1 becomes 255.5,
// which is cut to 255 and still fits a byte.
uint8_t ToByte(float f) { return static_cast<uint8_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); }
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format) : Texture(width, height), m_format(format) {
    // Uses the members rather than the parameters, because the base class has already raised
    // negative sizes to 0.
    m_pixels.assign(size_t(m_width) * m_height * bytesPerPixel(), 0);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_pixels[(size_t(y) * m_width + x) * bytesPerPixel()];
    // Alpha8 drops red, green and blue; GetPixel later reports the pixel as white with this alpha.
    if (m_format == TextureFormat::Alpha8) {
        p[0] = ToByte(c.a);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (m_width == 0 || m_height == 0) return Color::clear();
    if (wrapMode == TextureWrapMode::Repeat) {
        // The remainder of a negative number is negative in C++, so the width is added before the
        // second remainder: for width 4, x = -1 becomes 3.
        x = ((x % m_width) + m_width) % m_width;
        y = ((y % m_height) + m_height) % m_height;
    } else {
        x = Mathf::Clamp(x, 0, m_width - 1);
        y = Mathf::Clamp(y, 0, m_height - 1);
    }
    const uint8_t* p = &m_pixels[(size_t(y) * m_width + x) * bytesPerPixel()];
    if (m_format == TextureFormat::Alpha8) return {1, 1, 1, p[0] / 255.0f};
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres sit at half steps, hence the 0.5. With width 4, u = 0.375 gives fx = 1 and
    // hits pixel 1 exactly, while u = 0 gives -0.5 and blends pixels -1 and 0 equally; GetPixel
    // wraps or clamps the -1.
    float fx = u * m_width - 0.5f, fy = v * m_height - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Lerp(a, b, ty);
}

void Texture2D::Fill(const Color& c) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) SetPixel(x, y, c);
}

bool Texture2D::SetPixelData(const uint8_t* bytes, size_t size) {
    // A null pointer is accepted only for an empty picture, where there is nothing to copy.
    if (size != m_pixels.size() || (!bytes && size)) return false;
    if (size) std::memcpy(m_pixels.data(), bytes, size);
    return true;
}

void Texture2D::Reinitialize(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_pixels.assign(size_t(m_width) * m_height * bytesPerPixel(), 0);
    MarkChanged();
}

bool Texture2D::LoadImage(const uint8_t* bytes, size_t size) {
    // The decoder takes its length as an int, so larger inputs are refused before the cast below.
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) return false;
    int w = 0, h = 0, comp = 0;
    const int want = bytesPerPixel();
    stbi_set_flip_vertically_on_load_thread(1);  // files are top-down, textures bottom-up
    // The decoder converts to the channel count of this texture, whatever the file holds. For
    // Alpha8 that is one channel, so the brightness of a colour picture becomes its alpha.
    unsigned char* decoded = stbi_load_from_memory(bytes, int(size), &w, &h, &comp, want);
    // The flip setting lasts for the thread, so it is switched off again to leave later decodes on
    // this thread unflipped.
    stbi_set_flip_vertically_on_load_thread(0);
    if (!decoded) return false;
    // Members change only from here on, which is why a failed decode keeps the old picture.
    m_width = w;
    m_height = h;
    m_pixels.assign(decoded, decoded + size_t(w) * h * want);
    stbi_image_free(decoded);
    m_placeholder = false;
    MarkChanged();
    return true;
}

std::shared_ptr<Texture2D> Texture2D::Placeholder() {
    auto tex = std::make_shared<Texture2D>(8, 8);
    // Halving the coordinates makes blocks of 2 x 2 pixels: (0, 0) sums to 0 and is black, (2, 0)
    // sums to 1 and is magenta.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, ((x / 2 + y / 2) % 2) ? Color(1, 0, 1, 1) : Color::black());
    tex->filterMode = FilterMode::Point;
    tex->m_placeholder = true;
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        Debug::LogWarning("Texture ", filePath, " not found; showing a placeholder");
        return Placeholder();
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tex = std::make_shared<Texture2D>(1, 1);
    if (!tex->LoadImage(bytes.data(), bytes.size())) {
        Debug::LogWarning("Texture ", filePath, " is not a readable picture (", stbi_failure_reason(),
                          "); showing a placeholder");
        return Placeholder();
    }
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::white() {
    // Built on the first call and then handed to every caller, so changing its pixels or filter
    // would affect all of them.
    static std::shared_ptr<Texture2D> tex = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->Fill(Color::white());
        return t;
    }();
    return tex;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (m_width == 0 || m_height == 0) return out;
    const int comp = bytesPerPixel();
    // Write the last row first: PNG rows run top-down.
    const uint8_t* last = m_pixels.data() + size_t(m_height - 1) * m_width * comp;
    // The negative stride makes the writer step backwards through memory: a 4 x 3 RGBA picture
    // starts at byte 32 and moves by -16 to bytes 16 and 0. The callback appends, since the output
    // may arrive in several pieces.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, m_width, m_height, comp, last, -m_width * comp);
    return out;
}

}  // namespace engine
