#pragma once
// The live source: SDL keyboard, mouse, game controllers and touch screens, plus
// window focus/minimise events. Start it after the window exists; it listens on
// the SDL event pump.
#include <string>

union SDL_Event;

namespace engine {

class InputState;

class LiveInput {
public:
    /// `mouseIsTouch`: --touch mode, the mouse acts as a single finger.
    static bool Start(bool mouseIsTouch);
    static void Stop();
    static bool isRunning();
    /// Converts one SDL event into `state` (public for tests that feed synthetic events).
    static void HandleEvent(const SDL_Event& event, InputState& state);
};

}  // namespace engine
