#pragma once
// Base of every picture the renderer can sample. The pixels (if any) live on the
// CPU side; the active graphics device keeps the GPU copy, created lazily and
// refreshed when `version()` changes, so textures can be made before a window
// exists and work the same under the null renderer.
#include <cstdint>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };
enum class TextureFormat { RGBA32, Alpha8 };

class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    /// Bumped whenever the picture changes (Apply, resize); the device re-uploads.
    uint64_t version() const { return m_version; }
    /// Process-unique id the device uses as its cache key.
    uint64_t textureId() const { return m_id; }
    virtual bool isRenderTexture() const { return false; }
    /// The texture with this id if it still exists (lists that outlive a frame keep ids).
    static Texture* FindLive(uint64_t textureId);

protected:
    Texture(int width, int height);
    void MarkChanged() { ++m_version; }
    int m_width = 0;
    int m_height = 0;

private:
    uint64_t m_id;
    uint64_t m_version = 1;
};

}  // namespace engine
