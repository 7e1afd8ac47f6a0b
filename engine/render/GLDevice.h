#pragma once
// OpenGL 3.3 core backend. Needs a current context (made by Window). Meshes and
// textures are uploaded on first use and re-uploaded when their version changes;
// every mesh draw is instanced (model matrix + colour per instance).
#include "engine/render/GraphicsDevice.h"

#include <memory>
#include <string>

namespace engine {

class GLDevice : public GraphicsDevice {
public:
    /// Null (with `error` set) when the context lacks what we need.
    static std::unique_ptr<GLDevice> Create(std::string* error);
    ~GLDevice() override;

    const char* name() const override { return "opengl"; }
    void BeginFrame(int w, int h) override;
    void BeginPass(const CameraPass& pass) override;
    void Draw(const DrawBatch& batch) override;
    void EndPass() override;
    void DrawOverlay(const OverlayDrawList& list, int w, int h) override;
    void EndFrame() override;
    bool ReadPixels(const RenderTexture* target, std::vector<uint8_t>& rgba, int& width, int& height) override;
    void ReleaseTexture(uint64_t textureId) override;
    void ReleaseMesh(uint64_t meshId) override;
    DeviceResources resources() const override;

    std::string rendererString() const;

private:
    GLDevice();
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace engine
