#pragma once
// Open windows that the back action (Escape, a gamepad's B) closes, topmost first.
// A window pushes itself when it opens and removes itself when it closes; each
// frame the UI's input system hands one back press to the window on top, and a
// press it used is not also a pause (see ClosedThisFrame).
#include "engine/core/Ref.h"

#include <functional>

namespace engine {
class GameObject;
}

namespace engine::ui {

class BackStack {
public:
    /// `window` opened; `close` closes it as its own close button does. Pushing an
    /// open window again brings it to the top.
    static void Push(GameObject* window, std::function<void()> close);
    /// `window` closed (or went away); harmless when it is not on the stack.
    static void Remove(const GameObject* window);
    static bool Contains(const GameObject* window);
    /// Closes the topmost window still shown (one destroyed or switched off
    /// without closing is passed over); false when none is open.
    static bool CloseTopmost();
    /// Whether this frame's back press closed a window (so it is no pause).
    static bool ClosedThisFrame();
    /// The input system's step: a "Cancel" press goes to the topmost window.
    static void HandleBackPress();
    static void Clear();
};

}  // namespace engine::ui
