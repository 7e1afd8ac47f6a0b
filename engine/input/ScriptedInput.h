#pragma once
// Input driven by code: the automation interface, bots and tests. Everything goes
// into the same state the devices feed, so a scripted key press also presses the
// buttons bound to that key, and a scripted touch is a real touch for the UI.
// Changes show from the next frame's Input stage on.
#include "engine/input/Input.h"

#include <map>
#include <string>

namespace engine {

class ScriptedInput {
public:
    static void SetAxis(const std::string& name, float value) { Input::state().SetScriptedAxis(name, value); }
    static void ClearAxis(const std::string& name) { Input::state().ClearScriptedAxis(name); }
    static void PressButton(const std::string& name) { Input::state().SetScriptedButton(name, true); }
    static void ReleaseButton(const std::string& name) { Input::state().SetScriptedButton(name, false); }
    static void PressKey(KeyCode key) { Input::state().SetKey(key, true); }
    static void ReleaseKey(KeyCode key) { Input::state().SetKey(key, false); }
    /// Accepts key names ("BackQuote", "G", "`"); false for an unknown name.
    static bool PressKey(const std::string& name);
    static bool ReleaseKey(const std::string& name);
    static void SetMousePosition(const Vector2& position) { Input::state().SetMousePosition(position); }
    /// Relative motion, as a locked cursor reports it.
    static void MoveMouse(const Vector2& delta) { Input::state().AddMouseMotion(delta); }
    static void PressMouseButton(int button) { Input::state().SetKey(KeyCode(int(KeyCode::Mouse0) + button), true); }
    static void ReleaseMouseButton(int button) { Input::state().SetKey(KeyCode(int(KeyCode::Mouse0) + button), false); }
    static void TypeText(const std::string& utf8) { Input::state().AddText(utf8); }

    /// Touches by the script's own id (any int); the engine picks the fingerId.
    static void BeginTouch(int id, const Vector2& position);
    static void MoveTouch(int id, const Vector2& position);
    static void EndTouch(int id);
    static void CancelTouch(int id);

    /// Releases everything the script (or a device) holds.
    static void ReleaseAll() { Input::state().ReleaseAll(); }

private:
    static uint64_t Key(int id) { return (uint64_t(1) << 62) | uint32_t(id); }
    static std::map<int, Vector2>& Positions();
};

}  // namespace engine
