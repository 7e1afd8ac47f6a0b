#pragma once
// Drains SDL's event queue once per frame and hands every event to the listeners
// (live input, the window). Does nothing when SDL's event system is not running,
// so headless runs never touch SDL.
#include <functional>

union SDL_Event;

namespace engine {

class SdlEventPump {
public:
    using Listener = std::function<void(const SDL_Event&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    /// Returns the number of events handled.
    static int Poll();
};

}  // namespace engine
