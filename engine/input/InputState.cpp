/*
 * Turns raw reports from input sources into the values game code reads for one frame. The setters
 * record held states, edge events, motion and touches as pending; Update moves them into per-frame
 * fields, then derives buttons, axes and the touch list from them. Reports must therefore arrive
 * before the Update whose frame should show them. Scripted buttons and axes are merged with the
 * bound devices by name, so callers of the getters need not know the source.
 */
#include "engine/input/InputState.h"

#include "engine/core/Debug.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Key under which the mouse's simulated finger is kept in m_fingers.
constexpr uint64_t kMouseFinger = ~uint64_t(0);
// Guards the indexing of m_keys; codes of 0 and below, or from kKeyCodeLimit up, are refused.
bool Valid(KeyCode k) { return int(k) > 0 && int(k) < kKeyCodeLimit; }
}  // namespace

InputState::InputState() { SetBindings(InputBindings::Defaults()); }

// The smoothing values run parallel to m_bindings.axes, so they are resized and zeroed together.
// Clearing m_buttons forgets what was held: a button still pressed across the change reports down
// again at the next Update. Names are entered at once so that a lookup before that Update does not
// count as unknown.
void InputState::SetBindings(InputBindings bindings) {
    m_bindings = std::move(bindings);
    m_keyAxisValues.assign(m_bindings.axes.size(), 0.0f);
    m_buttons.clear();
    m_axes.clear();
    for (auto& b : m_bindings.buttons) m_buttons[b.name];
    for (auto& a : m_bindings.axes) m_axes[a.name];
}

void InputState::SetKey(KeyCode key, bool pressed) {
    if (!Valid(key)) return;
    KeySlot& k = m_keys[int(key)];
    if (k.held == pressed) return;  // key repeat or a duplicate report
    k.held = pressed;
    (pressed ? k.pressEvent : k.releaseEvent) = true;
    // The simulated touch starts and ends at the last known mouse position, so a source should
    // report the position before the click.
    if (m_mouseIsTouch && key == KeyCode::Mouse0) {
        if (pressed)
            TouchBegin(kMouseFinger, m_mousePosition);
        else
            TouchEnd(kMouseFinger, m_mousePosition);
    }
}

void InputState::SetMousePosition(const Vector2& p) {
    // Moves add up until Update: 100 to 130 to 120 gives +30 - 10 = +20. The first position after
    // a start or ForgetMousePosition has nothing to be compared with and adds no motion.
    if (m_mousePositionKnown) m_pendingMouseDelta += p - m_mousePosition;
    m_mousePositionKnown = true;
    m_skipNextMotion = false;
    m_mousePosition = p;
    if (m_mouseIsTouch && m_keys[int(KeyCode::Mouse0)].held) TouchMove(kMouseFinger, p);
}

void InputState::AddMouseMotion(const Vector2& d) {
    if (m_skipNextMotion) {
        m_skipNextMotion = false;
        return;
    }
    m_pendingMouseDelta += d;
}

// Covers both kinds of report: the next absolute position sets a new base without a delta, or the
// next relative motion is dropped, whichever comes first.
void InputState::ForgetMousePosition() {
    m_mousePositionKnown = false;
    m_skipNextMotion = true;
}
void InputState::AddScroll(const Vector2& d) { m_pendingScroll += d; }

void InputState::SetGamepadButton(int button, bool pressed) {
    if (button < 0 || button >= kGamepadButtons) return;
    KeySlot& k = m_pad[button];
    if (k.held == pressed) return;
    k.held = pressed;
    (pressed ? k.pressEvent : k.releaseEvent) = true;
}

void InputState::SetGamepadAxis(int axis, float value) {
    if (axis < 0 || axis >= kGamepadAxes || !std::isfinite(value)) return;
    m_padAxes[axis] = std::clamp(value, -1.0f, 1.0f);
}

// Goes through SetGamepadButton so that held buttons get a release event and show as up in the
// next Update.
void InputState::ClearGamepad() {
    for (int i = 0; i < kGamepadButtons; ++i) SetGamepadButton(i, false);
    m_padAxes.fill(0.0f);
}

// Fingers that are ending are passed over, so a device key reused at once starts a new touch while
// the old one still reports its end.
InputState::Finger* InputState::FindFinger(uint64_t key) {
    for (Finger& f : m_fingers)
        if (f.key == key && !f.endPending && !f.endReported) return &f;
    return nullptr;
}

// Gives the lowest unused id: with 0 and 2 taken, it returns 1. Ending fingers still count as
// taken, so no two entries in m_touches share an id.
int InputState::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.fingerId == id; });
        if (!used) return id;
    }
}

void InputState::TouchBegin(uint64_t key, const Vector2& p) {
    if (Finger* f = FindFinger(key)) {
        f->position = p;  // a second "begin" of a live finger is only movement
        return;
    }
    Finger f;
    f.key = key;
    f.fingerId = FreeFingerId();
    f.position = f.reported = p;
    m_fingers.push_back(f);
}

void InputState::TouchMove(uint64_t key, const Vector2& p) {
    if (Finger* f = FindFinger(key)) f->position = p;
}

// Only marks the end; Update reports it and removes the finger one Update later. An unknown or
// already ending key is ignored.
void InputState::TouchEnd(uint64_t key, const Vector2& p, bool canceled) {
    if (Finger* f = FindFinger(key)) {
        f->position = p;
        f->endPending = true;
        f->canceled = canceled;
    }
}

void InputState::SetScriptedAxis(const std::string& name, float value) {
    if (!std::isfinite(value)) return;
    m_scriptedAxes[name] = std::clamp(value, -1000.0f, 1000.0f);
}

void InputState::ClearScriptedAxis(const std::string& name) { m_scriptedAxes.erase(name); }

void InputState::SetScriptedButton(const std::string& name, bool pressed) {
    KeySlot& k = m_scriptedButtons[name];
    if (k.held == pressed) return;
    k.held = pressed;
    (pressed ? k.pressEvent : k.releaseEvent) = true;
}

// Releases through the normal setters, so the next Update still reports up for what was held. Live
// touches end as canceled. Key codes start at 1 because SetKey refuses 0.
void InputState::ReleaseAll() {
    for (int i = 1; i < kKeyCodeLimit; ++i) SetKey(KeyCode(i), false);
    ClearGamepad();
    for (auto& [name, k] : m_scriptedButtons) SetScriptedButton(name, false);
    m_scriptedAxes.clear();
    for (Finger& f : m_fingers)
        if (!f.endPending && !f.endReported) {
            f.endPending = true;
            f.canceled = true;
        }
}

void InputState::Advance(KeySlot& k) {
    // Reports are de-duplicated, so every event is a real change: a press and a
    // release inside one frame still show as down and up in that frame.
    k.down = k.pressEvent;
    k.up = k.releaseEvent;
    k.pressEvent = k.releaseEvent = false;
}

// Returns the smoothed value and puts the unsmoothed one in `raw`; they differ only for keys.
// `index` picks the binding's own smoothing slot, so two key bindings of one name ramp separately.
float InputState::EvaluateAxisBinding(const AxisBinding& a, size_t index, float dt, float& raw) {
    switch (a.source) {
        case AxisSource::Keys: {
            // `down` is included so that a tap shorter than a frame still moves the axis.
            auto held = [&](KeyCode k) { return Valid(k) && (m_keys[int(k)].held || m_keys[int(k)].down); };
            float target = float(held(a.positive) || held(a.altPositive)) - float(held(a.negative) || held(a.altNegative));
            raw = target;
            float& v = m_keyAxisValues[index];
            if (target != 0.0f) {
                // With sensitivity 3 and dt 0.1, a held key climbs 0.3, 0.6, 0.9, 1. Pressing the
                // opposite key alone at 0.9 with snap drops to 0 and reaches -0.3 in the same
                // Update; without snap it would go to 0.6.
                if (a.snap && v * target < 0) v = 0;
                v = a.sensitivity <= 0 ? target : Mathf::MoveTowards(v, target, a.sensitivity * dt);
            } else {
                v = a.gravity <= 0 ? 0.0f : Mathf::MoveTowards(v, 0.0f, a.gravity * dt);
            }
            return v;
        }
        case AxisSource::Mouse: {
            float d = a.mouseAxis == MouseAxis::X ? m_frameMouseDelta.x
                      : a.mouseAxis == MouseAxis::Y ? m_frameMouseDelta.y
                                                    : m_frameScroll.y;
            // Not multiplied by dt, because the delta is already the distance covered in this
            // frame.
            raw = d * a.sensitivity;
            return raw;
        }
        case AxisSource::GamepadAxis: {
            if (a.gamepadAxis < 0 || a.gamepadAxis >= kGamepadAxes) return raw = 0;
            float v = m_padAxes[a.gamepadAxis] * (a.invert ? -1.0f : 1.0f);
            float mag = std::fabs(v);
            // Rescales what lies beyond the dead zone so the output starts at 0 instead of
            // jumping: with dead 0.19, a reading of 0.595 gives 0.405 / 0.81 = 0.5, and 1 stays 1.
            v = mag < a.dead ? 0.0f : Mathf::Sign(v) * (mag - a.dead) / (1.0f - a.dead);
            raw = v * a.sensitivity;
            return raw;
        }
    }
    return raw = 0;
}

void InputState::Update(float dt) {
    // A bad time step stops key smoothing for this frame, but events are still handled.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    for (KeySlot& k : m_keys) Advance(k);
    for (KeySlot& k : m_pad) Advance(k);
    for (auto& [name, k] : m_scriptedButtons) Advance(k);
    m_frameMouseDelta = m_pendingMouseDelta;
    m_pendingMouseDelta = {0, 0};
    m_frameScroll = m_pendingScroll;
    m_pendingScroll = {0, 0};
    m_frameText.swap(m_pendingText);
    m_pendingText.clear();

    for (auto& b : m_bindings.buttons) {
        bool held = false, pressed = false;
        auto take = [&](const KeySlot& k) {
            held |= k.held;
            pressed |= k.down;
        };
        for (KeyCode k : b.keys)
            if (Valid(k)) take(m_keys[int(k)]);
        for (int g : b.gamepadButtons)
            if (g >= 0 && g < kGamepadButtons) take(m_pad[g]);
        for (int t : b.gamepadTriggers)
            if (t >= 0 && t < kGamepadAxes) held |= m_padAxes[t] > 0.5f;
        auto s = m_scriptedButtons.find(b.name);
        if (s != m_scriptedButtons.end()) take(s->second);
        ButtonState& st = m_buttons[b.name];
        bool was = st.held;
        // Edges compare the combined state with the last frame, so pressing a second key of a
        // button already held gives no new down. A tap within one frame has was and held false and
        // pressed true: it reports down and up together, with held false.
        st.down = !was && (held || pressed);
        st.up = (was && !held) || (!was && !held && pressed);
        st.held = held;
    }
    // Buttons only the script knows (no binding) still work, so tests can name any button.
    for (auto& [name, k] : m_scriptedButtons) {
        if (m_bindings.HasButton(name)) continue;
        m_buttons[name] = {k.held, k.down, k.up};
    }

    // Zeroed because the loops below keep the largest magnitude. The entries themselves stay, so
    // known names remain known.
    for (auto& [name, st] : m_axes) st = {};
    for (size_t i = 0; i < m_bindings.axes.size(); ++i) {
        const AxisBinding& a = m_bindings.axes[i];
        float raw = 0;
        float v = EvaluateAxisBinding(a, i, dt, raw);
        AxisState& st = m_axes[a.name];
        // The strongest binding wins instead of a sum: a key at 1 and a stick at 0.5 give 1. On
        // equal strength the earlier binding stays.
        if (std::fabs(v) > std::fabs(st.value)) st.value = v;
        if (std::fabs(raw) > std::fabs(st.raw)) st.raw = raw;
    }
    for (auto& [name, v] : m_scriptedAxes) {
        AxisState& st = m_axes[name];
        // Using >= lets the script win a tie, such as a scripted -1 against a key's +1.
        if (std::fabs(v) >= std::fabs(st.value)) st.value = v;
        if (std::fabs(v) >= std::fabs(st.raw)) st.raw = v;
    }

    // Touches: drop those whose end was reported last frame, then report the rest.
    std::erase_if(m_fingers, [](const Finger& f) { return f.endReported; });
    m_touches.clear();
    for (Finger& f : m_fingers) {
        f.sinceReport += dt;
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        t.deltaTime = f.sinceReport;
        // Began takes precedence over a pending end, so a touch that starts and ends between two
        // Updates shows Began now and Ended or Canceled in the next one.
        if (f.beganPending) {
            t.phase = TouchPhase::Began;
            f.beganPending = false;
        } else {
            t.deltaPosition = f.position - f.reported;
            if (f.endPending) {
                t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                f.endReported = true;
            } else {
                t.phase = t.deltaPosition == Vector2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
            }
        }
        // Base for the next deltaPosition, so several moves between Updates are reported as one.
        f.reported = f.position;
        f.sinceReport = 0;
        m_touches.push_back(t);
    }
}

float InputState::GetAxis(const std::string& name) const {
    auto it = m_axes.find(name);
    if (it == m_axes.end()) {
        // insert().second is true only the first time, so each unknown name is logged once. The
        // prefix keeps an axis and a button of the same name apart.
        if (m_reportedUnknown.insert("axis:" + name).second)
            Debug::LogError("Input axis \"", name, "\" is not set up");
        return 0.0f;
    }
    return it->second.value;
}

float InputState::GetAxisRaw(const std::string& name) const {
    auto it = m_axes.find(name);
    // GetAxis does the reporting of an unknown name and returns 0; the button edge getters below
    // rely on GetButton likewise.
    if (it == m_axes.end()) return GetAxis(name);
    return it->second.raw;
}

bool InputState::GetButton(const std::string& name) const {
    auto it = m_buttons.find(name);
    if (it == m_buttons.end()) {
        if (m_reportedUnknown.insert("button:" + name).second)
            Debug::LogError("Input button \"", name, "\" is not set up");
        return false;
    }
    return it->second.held;
}

bool InputState::GetButtonDown(const std::string& name) const {
    auto it = m_buttons.find(name);
    return it == m_buttons.end() ? GetButton(name) : it->second.down;
}

bool InputState::GetButtonUp(const std::string& name) const {
    auto it = m_buttons.find(name);
    return it == m_buttons.end() ? GetButton(name) : it->second.up;
}

// Reads the live state, which changes as soon as SetKey is called, whereas GetKeyDown, GetKeyUp
// and the named buttons change only in Update.
bool InputState::GetKey(KeyCode key) const { return Valid(key) && m_keys[int(key)].held; }
bool InputState::GetKeyDown(KeyCode key) const { return Valid(key) && m_keys[int(key)].down; }
bool InputState::GetKeyUp(KeyCode key) const { return Valid(key) && m_keys[int(key)].up; }

bool InputState::GetGamepadButton(int button) const {
    return button >= 0 && button < kGamepadButtons && m_pad[button].held;
}
bool InputState::GetGamepadButtonDown(int button) const {
    return button >= 0 && button < kGamepadButtons && m_pad[button].down;
}

// Covers m_keys, mouse buttons included, but not gamepad or scripted buttons.
bool InputState::anyKey() const {
    return std::any_of(m_keys.begin(), m_keys.end(), [](const KeySlot& k) { return k.held; });
}

bool InputState::anyKeyDown() const {
    return std::any_of(m_keys.begin(), m_keys.end(), [](const KeySlot& k) { return k.down; });
}

Touch InputState::GetTouch(int index) const {
    if (index < 0 || index >= int(m_touches.size())) {
        Debug::LogError("Input::GetTouch(", index, "): index out of range (", m_touches.size(), " touches)");
        return Touch{};
    }
    return m_touches[size_t(index)];
}

}  // namespace engine
