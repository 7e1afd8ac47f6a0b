#pragma once
// Starting and stopping the runtime: project settings, the type registry, the
// engine modules' frame-loop systems, and the start-up hooks of the layers above.
#include <functional>
#include <string>

namespace engine {

struct RuntimeOptions {
    bool headless = true;          // no window, no sound device; virtual clock
    bool touch = false;            // the mouse acts as one finger
    std::string dataDir;           // overrides the persistent data folder
    std::string assetsDir;         // overrides where assets are found
    float frameTime = 1.0f / 60.0f;  // virtual clock step in headless runs
    int width = 1280, height = 720;
    bool vsync = true;
    bool fullscreen = false;
    bool offscreenRendering = false;  // headless, but with an offscreen GL picture (screenshots)
    bool drawOnRequest = false;       // offscreen: draw only the pictures asked for, not every frame
};

class Runtime {
public:
    /// Brings the runtime up. Returns false (with a logged reason) when it cannot run.
    static bool Start(const RuntimeOptions& options);
    static void Shutdown();
    static bool started();
    static const RuntimeOptions& options();

    /// Registers every engine component type (idempotent).
    static void RegisterEngineTypes();

    /// Work that layers above the engine need done once the runtime is up and
    /// before the first scene loads (the SDK's automatic start-up, for example).
    /// Hooks run in the order added; hooks added after Start run at once.
    static void AddStartupHook(std::string name, std::function<void()> hook);

    /// Work done at Shutdown, newest first (process-wide services of the layers above).
    static void AddShutdownHook(std::string name, std::function<void()> hook);

    /// Asks the main loop to stop after the current frame.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
};

}  // namespace engine
