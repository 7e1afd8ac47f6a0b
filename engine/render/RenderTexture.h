#pragma once
// A picture a camera draws into (the minimap, previews). The GPU owns the pixels;
// `ReadPixels` copies them back for tests and screenshots.
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

#include <memory>

namespace engine {

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    int depth() const { return m_depthBits; }
    bool isRenderTexture() const override { return true; }
    /// Changes the size; the GPU target is rebuilt on next use.
    void SetSize(int width, int height);
    /// The last picture drawn into it, as RGBA (rows bottom-up). With the null
    /// renderer the picture is the last clear colour.
    std::shared_ptr<Texture2D> ReadPixels() const;

private:
    int m_depthBits;
};

}  // namespace engine
