#pragma once
// Focus and pause of the application (window focus lost/gained, minimised/
// restored, or said by the automation interface). The runtime forwards these to
// components' OnApplicationFocus / OnApplicationPause.
#include "engine/core/Delegate.h"

namespace engine {

class ApplicationEvents {
public:
    static Delegate<bool> focusChanged;  // true = has focus
    static Delegate<bool> pauseChanged;  // true = paused (minimised)
    static Delegate<> quitRequested;     // the window was closed

    static bool isFocused() { return s_focused; }
    static bool isPaused() { return s_paused; }
    /// Raise only on a real change, so a repeated window event is not sent twice.
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);
    static void NotifyQuit() { quitRequested.Invoke(); }
    static void Reset();

private:
    static inline bool s_focused = true;
    static inline bool s_paused = false;
};

}  // namespace engine
