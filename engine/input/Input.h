#pragma once
// What game code reads: engine::Input::GetAxis("Horizontal"), GetButtonDown("Jump"),
// GetKey(KeyCode::G), touchCount(), GetTouch(0), mousePosition() ... One process-wide
// state, fed by the live SDL source or the scripted source, advanced once per frame.
#include "engine/input/InputState.h"

namespace engine {

class Input {
public:
    static float GetAxis(const std::string& name) { return state().GetAxis(name); }
    static float GetAxisRaw(const std::string& name) { return state().GetAxisRaw(name); }
    static bool GetButton(const std::string& name) { return state().GetButton(name); }
    static bool GetButtonDown(const std::string& name) { return state().GetButtonDown(name); }
    static bool GetButtonUp(const std::string& name) { return state().GetButtonUp(name); }
    static bool GetKey(KeyCode key) { return state().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return state().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return state().GetKeyUp(key); }
    static bool GetMouseButton(int button) { return state().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return state().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return state().GetMouseButtonUp(button); }
    static Vector3 mousePosition() {
        Vector2 p = state().mousePosition();
        return {p.x, p.y, 0.0f};
    }
    static Vector2 mouseScrollDelta() { return state().mouseScrollDelta(); }
    static bool anyKey() { return state().anyKey(); }
    static bool anyKeyDown() { return state().anyKeyDown(); }
    static int touchCount() { return state().touchCount(); }
    static Touch GetTouch(int index) { return state().GetTouch(index); }
    static const std::string& inputString() { return state().inputString(); }
    /// True when touches are the main input (`--touch`, or a touch screen was used).
    static bool touchSupported() { return s_touchSupported; }
    static void SetTouchSupported(bool on) { s_touchSupported = on; }
    /// The mouse acts as a single finger (fingerId 0).
    static void SetMouseActsAsTouch(bool on) { state().SetSimulateTouchWithMouse(on); }

    static InputState& state();
    /// Fresh state with the built-in bindings (tests).
    static void Reset();

private:
    static inline bool s_touchSupported = false;
};

}  // namespace engine
