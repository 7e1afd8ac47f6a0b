#pragma once
// The input the game reads in one frame, built from raw events of any source
// (SDL devices, the scripted source of headless runs). Sources report presses,
// releases, motion and touches at any time; `Update` (once per frame, in the
// Input stage) turns them into this frame's held/down/up flags, axis values and
// touch phases, so a press and release within one frame is still seen.
#include "engine/core/Math.h"
#include "engine/input/InputBindings.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class InputState {
public:
    static constexpr int kGamepadButtons = 32;
    static constexpr int kGamepadAxes = 8;

    InputState();

    // --- sources report here ---
    void SetKey(KeyCode key, bool pressed);
    void SetMousePosition(const Vector2& position);  // absolute, pixels bottom-left
    void AddMouseMotion(const Vector2& delta);       // relative motion (when the cursor is locked)
    /// The next mouse reading only tells where the pointer is, it is no motion:
    /// the first reading of a run is measured from nowhere, and the first one
    /// after the cursor is locked or freed, or after focus returns, is a jump.
    void ForgetMousePosition();
    void AddScroll(const Vector2& delta);
    void SetGamepadButton(int button, bool pressed);
    void SetGamepadAxis(int axis, float value);      // -1..1
    void ClearGamepad();
    /// Touch sources name their fingers with any key (SDL finger id, "mouse", script id).
    void TouchBegin(uint64_t sourceKey, const Vector2& position);
    void TouchMove(uint64_t sourceKey, const Vector2& position);
    void TouchEnd(uint64_t sourceKey, const Vector2& position, bool canceled = false);
    void SetScriptedAxis(const std::string& name, float value);
    void ClearScriptedAxis(const std::string& name);
    void SetScriptedButton(const std::string& name, bool pressed);
    /// Lets go of every key, button, finger and scripted value (focus loss, tests).
    void ReleaseAll();

    /// The mouse acts as one finger (`--touch`).
    void SetSimulateTouchWithMouse(bool on) { m_mouseIsTouch = on; }
    bool simulateTouchWithMouse() const { return m_mouseIsTouch; }

    void SetBindings(InputBindings bindings);
    const InputBindings& bindings() const { return m_bindings; }

    /// Advances to the next frame; `dt` is the unscaled frame time (axis smoothing).
    void Update(float dt);

    // --- the game reads here ---
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    /// A game-controller button by its SDL index (0 = A, 11..14 = d-pad up, down, left, right).
    bool GetGamepadButton(int button) const;
    bool GetGamepadButtonDown(int button) const;
    bool GetMouseButton(int button) const { return GetKey(KeyCode(int(KeyCode::Mouse0) + button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(KeyCode(int(KeyCode::Mouse0) + button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(KeyCode(int(KeyCode::Mouse0) + button)); }
    Vector2 mousePosition() const { return m_mousePosition; }
    Vector2 mouseDelta() const { return m_frameMouseDelta; }
    Vector2 mouseScrollDelta() const { return m_frameScroll; }
    bool anyKey() const;
    bool anyKeyDown() const;
    int touchCount() const { return int(m_touches.size()); }
    /// The i-th touch of this frame; a default touch (and a logged error) when out of range.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return m_touches; }
    /// Text typed this frame (for input fields).
    const std::string& inputString() const { return m_frameText; }
    void AddText(const std::string& utf8) { m_pendingText += utf8; }

private:
    struct KeySlot {
        bool held = false, pressEvent = false, releaseEvent = false;  // since last Update
        bool down = false, up = false;                                // this frame
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    struct AxisState {
        float value = 0, raw = 0;
    };
    struct Finger {
        uint64_t key = 0;
        int fingerId = 0;
        Vector2 position{0, 0}, reported{0, 0};
        bool beganPending = true, endPending = false, endReported = false, canceled = false;
        float sinceReport = 0;
    };

    static void Advance(KeySlot& k);
    float EvaluateAxisBinding(const AxisBinding& a, size_t index, float dt, float& raw);
    Finger* FindFinger(uint64_t key);
    int FreeFingerId() const;

    InputBindings m_bindings;
    std::array<KeySlot, kKeyCodeLimit> m_keys{};
    std::array<KeySlot, kGamepadButtons> m_pad{};
    std::array<float, kGamepadAxes> m_padAxes{};
    std::map<std::string, KeySlot> m_scriptedButtons;
    std::map<std::string, float> m_scriptedAxes;
    std::map<std::string, ButtonState> m_buttons;
    std::map<std::string, AxisState> m_axes;
    std::vector<float> m_keyAxisValues;  // smoothing state per key-axis binding
    Vector2 m_mousePosition{0, 0};
    bool m_mousePositionKnown = false;
    bool m_skipNextMotion = false;
    Vector2 m_pendingMouseDelta{0, 0}, m_frameMouseDelta{0, 0};
    Vector2 m_pendingScroll{0, 0}, m_frameScroll{0, 0};
    std::vector<Finger> m_fingers;
    std::vector<Touch> m_touches;
    std::string m_pendingText, m_frameText;
    bool m_mouseIsTouch = false;
    mutable std::set<std::string> m_reportedUnknown;
};

}  // namespace engine
