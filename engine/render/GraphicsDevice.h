#pragma once
// The backend the renderer talks to. Two implementations: GLDevice (OpenGL 3.3
// core, window or offscreen EGL) and NullDevice (headless: records what would be
// drawn and keeps counters, needs no display or GPU).
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Rect.h"

#include <cstdint>
#include <vector>

namespace engine {

class Mesh;
class Texture;
class RenderTexture;
class OverlayDrawList;

struct LightingState {
    bool hasLight = false;
    Vector3 directionToLight{0, 1, 0};
    Color lightColor{1, 1, 1, 1};  // already multiplied by intensity
    Color ambient{0.35f, 0.38f, 0.45f, 1};
    bool fog = false;
    int fogMode = 1;  // FogMode values
    Color fogColor{0.6f, 0.7f, 0.8f, 1};
    float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;
};

struct CameraPass {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Vector3 position{0, 0, 0};
    RectInt viewport;                     // pixels of the target
    const RenderTexture* target = nullptr;  // null = the screen
    bool clearColor = true;
    bool clearDepth = true;
    Color background{0.19f, 0.3f, 0.47f, 1};
    LightingState lighting;
};

struct DrawInstance {
    Matrix4x4 model{1.0f};
    Color color{1, 1, 1, 1};
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;  // null = white
    ShadingModel shading = ShadingModel::Lit;
    bool doubleSided = false;
    const DrawInstance* instances = nullptr;
    size_t count = 0;
};

struct FrameStats {
    int frames = 0;
    int passes = 0;
    int drawCalls = 0;
    int instances = 0;
    int64_t triangles = 0;
    int overlayBatches = 0;
    void ResetFrame() { passes = drawCalls = instances = overlayBatches = 0; triangles = 0; }
};

/// What a device holds alive: flat over a long run unless something leaks on the device.
struct DeviceResources {
    // The engine's objects uploaded to the device (both devices count these).
    int meshes = 0;
    int textures = 0;  // textures and render targets
    // Driver objects alive (OpenGL names; none on the null device).
    int buffers = 0, vertexArrays = 0, glTextures = 0, framebuffers = 0, renderbuffers = 0, programs = 0, syncs = 0;
    bool operator==(const DeviceResources&) const = default;
};

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    virtual const char* name() const = 0;
    virtual bool isNull() const { return false; }

    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    virtual void BeginPass(const CameraPass& pass) = 0;
    virtual void Draw(const DrawBatch& batch) = 0;
    virtual void EndPass() = 0;
    virtual void DrawOverlay(const OverlayDrawList& list, int screenWidth, int screenHeight) = 0;
    virtual void EndFrame() = 0;

    /// RGBA rows bottom-up of a render texture or (target null) of the screen.
    virtual bool ReadPixels(const RenderTexture* target, std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual void ReleaseTexture(uint64_t textureId) = 0;
    virtual void ReleaseMesh(uint64_t meshId) = 0;
    virtual DeviceResources resources() const = 0;

    FrameStats stats;      // the last complete frame
    FrameStats current;    // the frame being drawn
};

}  // namespace engine
