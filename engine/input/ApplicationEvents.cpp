/*
 * Passes focus and pause changes on to subscribers, dropping a report that matches the stored
 * state.
 */
#include "engine/input/ApplicationEvents.h"

namespace engine {

Delegate<bool> ApplicationEvents::focusChanged;
Delegate<bool> ApplicationEvents::pauseChanged;
Delegate<> ApplicationEvents::quitRequested;

void ApplicationEvents::NotifyFocus(bool focused) {
    if (focused == s_focused) return;
    s_focused = focused;
    focusChanged.Invoke(focused);
}

void ApplicationEvents::NotifyPause(bool paused) {
    if (paused == s_paused) return;
    s_paused = paused;
    pauseChanged.Invoke(paused);
}

// Restores the starting flags without invoking the delegates; subscribers stay attached.
void ApplicationEvents::Reset() {
    s_focused = true;
    s_paused = false;
}

}  // namespace engine
