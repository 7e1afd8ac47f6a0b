#pragma once
// Headless backend: draws nothing, counts what would be drawn and remembers each
// target's clear colour (so a render texture read back shows its background).
#include "engine/render/GraphicsDevice.h"

#include <unordered_map>
#include <unordered_set>

namespace engine {

class NullDevice : public GraphicsDevice {
public:
    const char* name() const override { return "null"; }
    bool isNull() const override { return true; }
    void BeginFrame(int w, int h) override;
    void BeginPass(const CameraPass& pass) override;
    void Draw(const DrawBatch& batch) override;
    void EndPass() override {}
    void DrawOverlay(const OverlayDrawList& list, int w, int h) override;
    void EndFrame() override;
    bool ReadPixels(const RenderTexture* target, std::vector<uint8_t>& rgba, int& width, int& height) override;
    void ReleaseTexture(uint64_t textureId) override { m_textures.erase(textureId); }
    void ReleaseMesh(uint64_t meshId) override { m_meshes.erase(meshId); }
    /// The meshes and textures an OpenGL device would hold after the same frames.
    DeviceResources resources() const override;

private:
    int m_width = 0, m_height = 0;
    Color m_screenClear{0, 0, 0, 1};
    std::unordered_map<uint64_t, Color> m_targetClear;
    std::unordered_set<uint64_t> m_meshes, m_textures;
};

}  // namespace engine
