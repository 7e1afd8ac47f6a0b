#pragma once
// The SDL2 window and its OpenGL 3.3 core context. Without a display (no DISPLAY
// or WAYLAND_DISPLAY and no SDL_VIDEODRIVER chosen) it uses SDL's offscreen
// driver, which renders through EGL with no X server.
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowSettings {
    std::string title = "Saltmarrow";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool offscreen = false;  // force the offscreen driver even with a display
};

class Window {
public:
    /// Null with a message in `error` when no GL 3.3 context can be made.
    static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string* error);
    ~Window();

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isOffscreen() const { return m_offscreen; }
    bool fullscreen() const { return m_fullscreen; }
    bool vsync() const { return m_vsync; }
    const std::string& videoDriver() const { return m_driver; }

    void Present();
    void SetSize(int width, int height);
    void SetFullscreen(bool fullscreen);
    void SetVSync(bool vsync);
    void SetTitle(const std::string& title);
    /// Window events (resize, display changes); true when the event was about this window.
    bool HandleEvent(const SDL_Event& event);
    SDL_Window* sdlWindow() const { return m_window; }

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0, m_height = 0;
    bool m_offscreen = false;
    bool m_fullscreen = false;
    bool m_vsync = true;
    std::string m_driver;
};

}  // namespace engine
