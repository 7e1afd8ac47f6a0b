#pragma once
// Process-wide entry to rendering: picks the backend (OpenGL window, offscreen
// EGL, or null), owns the window and device, renders frames (cameras, then the
// UI overlay) and takes screenshots.
#include "engine/core/Delegate.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class GraphicsBackend { Auto, OpenGL, Null };

struct GraphicsSettings {
    GraphicsBackend backend = GraphicsBackend::Auto;
    WindowSettings window;
};

class Graphics {
public:
    /// OpenGL: fails (false, `error` says why and suggests --headless) without a context.
    /// Auto: OpenGL when possible, otherwise a warning and the null device. Null: never fails.
    static bool Initialize(const GraphicsSettings& settings, std::string* error = nullptr);
    static void Shutdown();
    static bool isInitialized();

    /// The active device; the null device when nothing else was started.
    static GraphicsDevice& device();
    static bool isNull();
    static Window* window();

    /// Direct submissions for this frame's overlay (cleared after each presented frame).
    static OverlayDrawList& overlay();
    /// Builders run during every render (the UI canvases hook in here).
    static Delegate<OverlayDrawList&> onBuildOverlay;

    /// Draws the 3D views; set by the scene renderer (cameras of the loaded scenes).
    static void SetSceneRenderer(std::function<void(GraphicsDevice&)> renderer);

    /// One frame: scene views, overlay, present (when `present`).
    static void RenderFrame(bool present = true);
    /// Renders the current frame and writes it as PNG. False (with a logged error) on
    /// the null backend, on a bad path or when the picture cannot be read back.
    static bool SaveScreenshot(const std::string& pngPath);
    /// Renders the current frame and returns it as RGBA rows bottom-up (empty on failure).
    static bool CaptureFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    static const FrameStats& stats() { return device().stats; }

    /// On: frames are put through the null device as in a headless run, and the device draws only
    /// the pictures asked for (CaptureFrame, SaveScreenshot). For offscreen runs that need a picture
    /// now and then and would rather not pay for drawing every frame in software.
    static void SetDrawOnRequest(bool on);
    static bool drawOnRequest();

    // Called by Mesh/Texture destructors.
    static void ReleaseTexture(uint64_t textureId);
    static void ReleaseMesh(uint64_t meshId);
};

/// Short name of the free function the app wires to --screenshot and automation.
bool SaveScreenshot(const std::string& pngPath);

}  // namespace engine
