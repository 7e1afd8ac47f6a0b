#pragma once
// Size of the picture being drawn: the window, the offscreen target or, with the
// null renderer, a virtual screen (1280 x 720 unless set).
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    /// Dots per inch of the display; 96 when the platform does not say.
    static float dpi();
    static bool fullScreen();
    /// Resizes the window (or the virtual screen when there is none).
    static void SetResolution(int width, int height, bool fullscreen);
    static void SetFullScreen(bool fullscreen);

    // Called by the window when the platform changes the size.
    static void NotifySize(int width, int height);
    static void NotifyDpi(float dpi);
};

}  // namespace engine
