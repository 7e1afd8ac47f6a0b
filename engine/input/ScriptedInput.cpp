/*
 * Feeds scripted keys and touches into the shared InputState under the script's own touch ids. The
 * last position of each touch is remembered between calls, because ending or cancelling one takes
 * only an id.
 */
#include "engine/input/ScriptedInput.h"

namespace engine {

std::map<int, Vector2>& ScriptedInput::Positions() {
    static std::map<int, Vector2> p;
    return p;
}

bool ScriptedInput::PressKey(const std::string& name) {
    KeyCode k;
    // An unknown name returns before anything is reported, so the state is unchanged.
    if (!KeyCodeFromName(name, k)) return false;
    PressKey(k);
    return true;
}

bool ScriptedInput::ReleaseKey(const std::string& name) {
    KeyCode k;
    if (!KeyCodeFromName(name, k)) return false;
    ReleaseKey(k);
    return true;
}

void ScriptedInput::BeginTouch(int id, const Vector2& position) {
    Positions()[id] = position;
    Input::state().TouchBegin(Key(id), position);
}

void ScriptedInput::MoveTouch(int id, const Vector2& position) {
    Positions()[id] = position;
    Input::state().TouchMove(Key(id), position);
}

void ScriptedInput::EndTouch(int id) {
    auto it = Positions().find(id);
    // A touch with no remembered position, such as one already ended, is reported at Vector2(0).
    Vector2 p = it == Positions().end() ? Vector2(0) : it->second;
    Input::state().TouchEnd(Key(id), p);
    if (it != Positions().end()) Positions().erase(it);
}

void ScriptedInput::CancelTouch(int id) {
    auto it = Positions().find(id);
    Vector2 p = it == Positions().end() ? Vector2(0) : it->second;
    Input::state().TouchEnd(Key(id), p, true);
    if (it != Positions().end()) Positions().erase(it);
}

}  // namespace engine
