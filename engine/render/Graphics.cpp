/*
 * Owns the window and the graphics device behind static functions and runs a frame from scene to
 * overlay to swap. Initialize tries OpenGL unless the null backend is asked for, and device()
 * gives the null device whenever there is no other. RenderFrame calls the installed scene
 * renderer, then draws a copy of the direct overlay list with the listeners' additions.
 * CaptureFrame takes the same path without presenting, and SaveScreenshot writes its pixels as a
 * PNG. All of them share one State.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Debug.h"
#include "engine/input/SdlEventPump.h"
#include "engine/render/GLDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>

namespace engine {

Delegate<OverlayDrawList&> Graphics::onBuildOverlay;

namespace {

struct State {
    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> device;
    // Always present, so device() has something to return before Initialize and after Shutdown
    // too.
    NullDevice fallback;
    // Filled through overlay() and kept until a frame is presented.
    OverlayDrawList direct;
    OverlayDrawList frameList;
    std::function<void(GraphicsDevice&)> sceneRenderer;
    int eventListener = 0;
    bool initialized = false;
    // Set while the device is destroyed, so that release calls arriving then return early.
    bool shuttingDown = false;
    bool drawOnRequest = false;
    bool capturing = false;
};

State& S() {
    static State* s = new State();  // never destroyed: textures may outlive static teardown
    return *s;
}

}  // namespace

bool Graphics::Initialize(const GraphicsSettings& settings, std::string* error) {
    State& s = S();
    if (s.initialized) Shutdown();
    std::string why;
    if (settings.backend != GraphicsBackend::Null) {
        s.window = Window::Create(settings.window, &why);
        if (s.window) {
            auto gl = GLDevice::Create(&why);
            if (gl) {
                Debug::Log("Graphics: OpenGL ", gl->rendererString(), " (", s.window->videoDriver(), " video driver)");
                s.device = std::move(gl);
            } else {
                why = "OpenGL renderer could not start: " + why + "; run with --headless to play without a GPU";
                // A window without a working device is of no use, so it goes too and the null path
                // below sees neither.
                s.window.reset();
            }
        }
        if (!s.device) {
            // An explicit request for OpenGL fails here; other settings go on with the null device
            // and a warning.
            if (settings.backend == GraphicsBackend::OpenGL) {
                Debug::LogError("Graphics: ", why);
                if (error) *error = why;
                return false;
            }
            Debug::LogWarning("Graphics: ", why, "; using the null renderer");
        }
    }
    // With no device the size comes from the settings, each side on its own: 1920 by 0 becomes
    // 1920 by 720.
    if (!s.device) Screen::NotifySize(settings.window.width > 0 ? settings.window.width : 1280,
                                      settings.window.height > 0 ? settings.window.height : 720);
    if (s.window) {
        // Looks the window up on each event instead of capturing it, so the listener never holds a
        // stale pointer.
        s.eventListener = SdlEventPump::AddListener([](const SDL_Event& e) {
            if (S().window) S().window->HandleEvent(e);
        });
    }
    s.initialized = true;
    return true;
}

void Graphics::Shutdown() {
    State& s = S();
    if (s.eventListener) SdlEventPump::RemoveListener(s.eventListener);
    s.eventListener = 0;
    s.shuttingDown = true;
    s.device.reset();  // needs the context, so before the window
    s.window.reset();
    s.shuttingDown = false;
    s.direct.Clear();
    s.frameList.Clear();
    s.initialized = false;
}

bool Graphics::isInitialized() { return S().initialized; }

GraphicsDevice& Graphics::device() {
    State& s = S();
    return s.device ? *s.device : static_cast<GraphicsDevice&>(s.fallback);
}

bool Graphics::isNull() { return device().isNull(); }
Window* Graphics::window() { return S().window.get(); }
OverlayDrawList& Graphics::overlay() { return S().direct; }

void Graphics::SetSceneRenderer(std::function<void(GraphicsDevice&)> renderer) {
    S().sceneRenderer = std::move(renderer);
}

void Graphics::SetDrawOnRequest(bool on) { S().drawOnRequest = on; }
bool Graphics::drawOnRequest() { return S().drawOnRequest; }

void Graphics::RenderFrame(bool present) {
    State& s = S();
    // With drawing on request, ordinary frames run the whole path against the null device; just a
    // capture reaches the real one.
    GraphicsDevice& d = s.drawOnRequest && !s.capturing ? static_cast<GraphicsDevice&>(s.fallback) : device();
    const int w = Screen::width(), h = Screen::height();
    d.BeginFrame(w, h);
    if (s.sceneRenderer) {
        s.sceneRenderer(d);
    } else {
        // Nothing to show yet: clear so the window does not show garbage.
        CameraPass pass;
        pass.viewport = {0, 0, w, h};
        pass.background = Color::black();
        d.BeginPass(pass);
        d.EndPass();
    }
    // Listeners add to a copy, so their entries last one frame and do not pile up in the direct
    // list.
    s.frameList = s.direct;
    onBuildOverlay.Invoke(s.frameList);
    d.DrawOverlay(s.frameList, w, h);
    d.EndFrame();
    // A capture leaves the direct list alone, so the next presented frame still shows what was
    // queued.
    if (present) {
        if (s.window) s.window->Present();
        s.direct.Clear();
    }
}

bool Graphics::CaptureFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (isNull()) return false;
    S().capturing = true;
    RenderFrame(false);
    S().capturing = false;
    return device().ReadPixels(nullptr, rgba, width, height);
}

bool Graphics::SaveScreenshot(const std::string& pngPath) {
    if (isNull()) {
        Debug::LogError("Screenshot ", pngPath,
                        ": the null renderer draws nothing; run with a window or SDL_VIDEODRIVER=offscreen");
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!CaptureFrame(rgba, w, h)) {
        Debug::LogError("Screenshot ", pngPath, ": the frame could not be read back");
        return false;
    }
    Texture2D picture(w, h);
    picture.SetPixelData(rgba.data(), rgba.size());
    // The window has no use for alpha; a PNG with holes would look broken.
    for (size_t i = 3; i < picture.data().size(); i += 4) picture.data()[i] = 255;
    std::vector<uint8_t> png = picture.EncodeToPNG();
    // A failure to make the folder is not checked here; it shows when the file cannot be opened.
    std::error_code ec;
    std::filesystem::path path(pngPath);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Write aside and rename, so a failed write never leaves half a picture.
    std::filesystem::path tmp = path;
    tmp += ".part";
    FILE* f = std::fopen(tmp.string().c_str(), "wb");
    bool ok = f && !png.empty() && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing writes out buffered data and can fail itself, so its result counts. The file is
    // closed even after a short write.
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        // Clears away the partial file; a picture already at the final path is untouched by a
        // failed write.
        std::filesystem::remove(tmp, ec);
        Debug::LogError("Screenshot ", pngPath, ": cannot write the file");
        return false;
    }
    Debug::Log("Screenshot saved to ", pngPath, " (", w, "x", h, ")");
    return true;
}

void Graphics::ReleaseTexture(uint64_t id) {
    State& s = S();
    if (s.shuttingDown) return;
    // Frames drawn on request go through the null device, which keeps its own account.
    s.fallback.ReleaseTexture(id);
    if (s.device) s.device->ReleaseTexture(id);
}

void Graphics::ReleaseMesh(uint64_t id) {
    State& s = S();
    if (s.shuttingDown) return;
    s.fallback.ReleaseMesh(id);
    if (s.device) s.device->ReleaseMesh(id);
}

bool SaveScreenshot(const std::string& pngPath) { return Graphics::SaveScreenshot(pngPath); }

}  // namespace engine
