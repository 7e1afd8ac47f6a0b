/*
 * Holds the process's one InputState, built on first use; Reset overwrites it in place.
 */
#include "engine/input/Input.h"

namespace engine {

InputState& Input::state() {
    static InputState s;
    return s;
}

void Input::Reset() {
    state() = InputState();
    s_touchSupported = false;
}

}  // namespace engine
