/*
 * Answers size, DPI and fullscreen queries from globals that the Notify calls update. Requests go
 * to the window when there is one, otherwise straight into the globals.
 */
#include "engine/render/Screen.h"

#include "engine/render/Graphics.h"

namespace engine {

namespace {
int g_width = 1280;
int g_height = 720;
float g_dpi = 96.0f;
bool g_fullscreen = false;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::dpi() { return g_dpi; }
bool Screen::fullScreen() { return Graphics::window() ? Graphics::window()->fullscreen() : g_fullscreen; }

void Screen::SetResolution(int width, int height, bool fullscreen) {
    // A non-positive size drops the whole request, including the fullscreen flag.
    if (width <= 0 || height <= 0) return;
    if (Window* w = Graphics::window()) {
        if (w->fullscreen() != fullscreen) w->SetFullscreen(fullscreen);
        w->SetSize(width, height);
        // The globals stay untouched here: width() and height() change only once NotifySize
        // reports the new size.
        return;
    }
    g_width = width;
    g_height = height;
    g_fullscreen = fullscreen;
}

void Screen::SetFullScreen(bool fullscreen) {
    if (Window* w = Graphics::window())
        w->SetFullscreen(fullscreen);
    else
        g_fullscreen = fullscreen;
}

void Screen::NotifySize(int width, int height) {
    // Each side is checked alone: 0 x 600 keeps the width and sets the height to 600.
    if (width > 0) g_width = width;
    if (height > 0) g_height = height;
}

void Screen::NotifyDpi(float dpi) {
    if (dpi > 0) g_dpi = dpi;
}

}  // namespace engine
