/*
 * Opens one SDL2 window with an OpenGL 3.3 core context and keeps Screen told of its size in
 * pixels. Create works in a fixed order: driver hint, video subsystem, GL attributes, window,
 * context, then vsync and size; when a step fails it undoes the earlier ones and returns null.
 * Later size changes, whether asked for through SetSize or SetFullscreen or reported to
 * HandleEvent, pass through RefreshSize, which reads the size back from SDL.
 */
#include "engine/render/Window.h"

#include "engine/core/Debug.h"
#include "engine/render/Screen.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace engine {

namespace {
// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& s, std::string* error) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool offscreen = s.offscreen || ((!chosen || !*chosen) && !HasDisplay());
    // SDL picks its driver inside SDL_InitSubSystem, so the hint has to be set before that call.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("cannot start the video system (") + SDL_GetError() +
                     "); run with --headless to play without a window";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->m_driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Taken from the driver SDL really started, not from the request, since vsync and SetSize
    // depend on it.
    w->m_offscreen = w->m_driver == "offscreen";
    // SDL chooses the pixel format while creating the window, so the attributes must be set before
    // it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Each side falls back by itself: 0 by 600 opens as 1280 by 600.
    const int width = s.width > 0 ? s.width : 1280, height = s.height > 0 ? s.height : 720;
    w->m_window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   flags);
    if (!w->m_window) {
        if (error)
            *error = std::string("cannot open a window (") + SDL_GetError() +
                     "); run with --headless to play without a window";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        if (error)
            *error = std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() +
                     "); run with --headless to play without a GPU, or try SDL_VIDEODRIVER=offscreen";
        SDL_DestroyWindow(w->m_window);
        // The destructor still runs when w goes out of scope; the null handle keeps it from
        // destroying the window and quitting the subsystem a second time.
        w->m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    w->m_fullscreen = s.fullscreen;
    // The swap interval applies to the current context, so this must follow SDL_GL_MakeCurrent.
    w->SetVSync(s.vsync && !w->m_offscreen);
    w->RefreshSize();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::NotifyDpi(ddpi);
    return w;
}

Window::~Window() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// On high-DPI displays the drawable can be larger than the window, so pixels are asked for first
// and window units are only the fallback. The clamp to 1 keeps both sides usable as divisors.
void Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(m_window, &w, &h);
    m_width = std::max(1, w);
    m_height = std::max(1, h);
    Screen::NotifySize(m_width, m_height);
}

void Window::Present() { SDL_GL_SwapWindow(m_window); }

void Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    SDL_SetWindowSize(m_window, width, height);
    RefreshSize();
    // The offscreen driver has no drawable size of its own; take the asked size.
    if (m_offscreen) {
        m_width = width;
        m_height = height;
        Screen::NotifySize(width, height);
    }
}

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        m_fullscreen = fullscreen;
    else
        Debug::LogWarning("Fullscreen switch failed: ", SDL_GetError());
    RefreshSize();
}

void Window::SetVSync(bool vsync) {
    // Adaptive vsync first, plain vsync when the driver lacks it.
    int result = vsync ? SDL_GL_SetSwapInterval(-1) : SDL_GL_SetSwapInterval(0);
    if (vsync && result != 0) result = SDL_GL_SetSwapInterval(1);
    // Holds what the driver accepted: it stays false when both intervals are refused.
    m_vsync = vsync && result == 0;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(m_window, title.c_str()); }

// True also for this window's events that need no work here; false leaves the event to the caller.
bool Window::HandleEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(m_window)) return false;
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) RefreshSize();
    return true;
}

}  // namespace engine
