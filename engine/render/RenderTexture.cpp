/*
 * Holds a render target's size on the CPU side, at least 1 x 1, and copies its pixels back through
 * the graphics device.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/Graphics.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(std::max(1, width), std::max(1, height)), m_depthBits(depthBits) {}

void RenderTexture::SetSize(int width, int height) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    MarkChanged();
}

std::shared_ptr<Texture2D> RenderTexture::ReadPixels() const {
    auto tex = std::make_shared<Texture2D>(m_width, m_height);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // If the read fails or reports another size, the new texture is returned without the picture,
    // never null.
    if (Graphics::device().ReadPixels(this, rgba, w, h) && w == m_width && h == m_height)
        tex->SetPixelData(rgba.data(), rgba.size());
    return tex;
}

}  // namespace engine
