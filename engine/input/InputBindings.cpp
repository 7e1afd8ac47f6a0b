/*
 * Builds the table that says which keys, mouse motions and gamepad controls drive each named axis
 * and button. Load parses a file and hands the document to FromJson, which starts from Defaults
 * and swaps in the entries that ParseAxis and ParseButton accept. Those two report failure through
 * a bool and a reason, and FromJson turns the reason into a warning, so one rejected entry leaves
 * the others in force. Several axis bindings may share a name; InputState combines them when it
 * evaluates the axis.
 */
#include "engine/core/JsonText.h"
#include "engine/input/InputBindings.h"

#include "engine/core/Debug.h"

#include <SDL2/SDL_gamecontroller.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace engine {

namespace {

// Source, gravity, sensitivity and snap keep the AxisBinding defaults: a key axis that moves 3
// units a second and snaps on reversal.
AxisBinding KeyAxis(const char* name, KeyCode pos, KeyCode neg, KeyCode altPos, KeyCode altNeg) {
    AxisBinding a;
    a.name = name;
    a.positive = pos;
    a.negative = neg;
    a.altPositive = altPos;
    a.altNegative = altNeg;
    return a;
}

// Deflection below 0.19 reads as 0 and the rest is rescaled to the full range. Sensitivity
// multiplies the result, so a fully pushed stick with 3.0 gives 3.
AxisBinding PadAxis(const char* name, SDL_GameControllerAxis axis, bool invert, float sensitivity) {
    AxisBinding a;
    a.name = name;
    a.source = AxisSource::GamepadAxis;
    a.gamepadAxis = axis;
    a.invert = invert;
    a.dead = 0.19f;
    a.sensitivity = sensitivity;
    return a;
}

// The scale applies to the motion summed over one frame: a move of 25 units gives 2.5.
AxisBinding MouseAxisBinding(const char* name, MouseAxis axis) {
    AxisBinding a;
    a.name = name;
    a.source = AxisSource::Mouse;
    a.mouseAxis = axis;
    a.sensitivity = 0.1f;
    return a;
}

// The type is tested first because get<std::string>() throws on a value that is not a string; a
// number is thus refused in the same way as an unknown key name.
bool ReadKey(const nlohmann::json& j, KeyCode& out) {
    return j.is_string() && KeyCodeFromName(j.get<std::string>(), out);
}

// On failure `why` holds the reason and `a` may be partly filled, so the caller must discard it.
bool ParseAxis(const nlohmann::json& j, AxisBinding& a, std::string& why) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        why = "an axis needs a \"name\"";
        return false;
    }
    a.name = j["name"].get<std::string>();
    std::string source = j.value("source", std::string("keys"));
    // An absent key leaves the field as it is. A wrong type throws, because a lambda cannot return
    // from ParseAxis; the catch below turns the exception into `why`.
    auto num = [&](const char* key, float& field) {
        if (j.contains(key)) {
            if (!j[key].is_number()) throw std::runtime_error(std::string("'") + key + "' must be a number");
            field = j[key].get<float>();
        }
    };
    try {
        if (source == "keys") {
            a.source = AxisSource::Keys;
            // A key that is left out stays KeyCode::None, so an axis may have just one direction.
            // One unknown name rejects the whole axis.
            for (auto [key, field] : {std::pair{"positive", &a.positive}, {"negative", &a.negative},
                                      {"altPositive", &a.altPositive}, {"altNegative", &a.altNegative}}) {
                if (j.contains(key) && !ReadKey(j[key], *field)) {
                    why = "unknown key " + j[key].dump();
                    return false;
                }
            }
            num("gravity", a.gravity);
            a.snap = j.value("snap", true);
        } else if (source == "mouse") {
            a.source = AxisSource::Mouse;
            std::string axis = j.value("axis", std::string("x"));
            if (axis == "x") a.mouseAxis = MouseAxis::X;
            else if (axis == "y") a.mouseAxis = MouseAxis::Y;
            else if (axis == "wheel") a.mouseAxis = MouseAxis::Wheel;
            else {
                why = "mouse axis must be x, y or wheel";
                return false;
            }
            // Set before the shared read of "sensitivity" below, which then overrides it if the
            // entry has one. The struct's default of 3 is meant for keys.
            a.sensitivity = 0.1f;
        } else if (source == "gamepad") {
            a.source = AxisSource::GamepadAxis;
            std::string axis = j.value("axis", std::string());
            a.gamepadAxis = SDL_GameControllerGetAxisFromString(axis.c_str());
            // SDL returns -1 for an axis name it does not know.
            if (a.gamepadAxis < 0) {
                why = "unknown gamepad axis \"" + axis + "\"";
                return false;
            }
            a.invert = j.value("invert", false);
            a.dead = 0.19f;
            a.sensitivity = 1.0f;
        } else {
            why = "axis source must be keys, mouse or gamepad";
            return false;
        }
        // Read after the branches so that values from the file win over the defaults of each
        // source: a gamepad axis without "dead" keeps 0.19, one with "dead": 0.1 gets 0.1.
        num("sensitivity", a.sensitivity);
        num("dead", a.dead);
    } catch (const std::exception& e) {
        // Also reached when j.value() finds the wrong type, such as "invert": 1, where a boolean
        // is needed.
        why = e.what();
        return false;
    }
    // InputState divides by 1 - dead for gamepad axes. Limiting dead to 0.99 keeps that divisor at
    // 0.01 or more, even if the file says 1.
    a.dead = std::clamp(a.dead, 0.0f, 0.99f);
    return true;
}

// Both lists are optional, and a button with neither is accepted. One bad item rejects the whole
// button, so FromJson keeps the earlier binding of that name instead of a half-read one.
bool ParseButton(const nlohmann::json& j, ButtonBinding& b, std::string& why) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        why = "a button needs a \"name\"";
        return false;
    }
    b.name = j["name"].get<std::string>();
    if (j.contains("keys")) {
        if (!j["keys"].is_array()) {
            why = "'keys' must be a list";
            return false;
        }
        for (auto& k : j["keys"]) {
            KeyCode code;
            if (!ReadKey(k, code)) {
                why = "unknown key " + k.dump();
                return false;
            }
            b.keys.push_back(code);
        }
    }
    if (j.contains("gamepad")) {
        if (!j["gamepad"].is_array()) {
            why = "'gamepad' must be a list";
            return false;
        }
        for (auto& g : j["gamepad"]) {
            std::string n = g.is_string() ? g.get<std::string>() : std::string();
            int button = SDL_GameControllerGetButtonFromString(n.c_str());
            int axis = SDL_GameControllerGetAxisFromString(n.c_str());
            // A name is tried as a button first, then as an axis. Only the two triggers are
            // accepted as axes, since gamepadTriggers entries count as pressed above 0.5; a stick
            // axis is refused.
            if (button >= 0) b.gamepadButtons.push_back(button);
            else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                b.gamepadTriggers.push_back(axis);
            else {
                why = "unknown gamepad button " + g.dump();
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Horizontal, Vertical, Mouse X and Mouse Y each get two bindings under one name, so either device
// can drive them without a setting to choose between them.
InputBindings InputBindings::Defaults() {
    InputBindings b;
    b.axes.push_back(KeyAxis("Horizontal", KeyCode::D, KeyCode::A, KeyCode::RightArrow, KeyCode::LeftArrow));
    b.axes.push_back(PadAxis("Horizontal", SDL_CONTROLLER_AXIS_LEFTX, false, 1.0f));
    b.axes.push_back(KeyAxis("Vertical", KeyCode::W, KeyCode::S, KeyCode::UpArrow, KeyCode::DownArrow));
    b.axes.push_back(PadAxis("Vertical", SDL_CONTROLLER_AXIS_LEFTY, true, 1.0f));  // SDL's y grows downward
    b.axes.push_back(MouseAxisBinding("Mouse X", MouseAxis::X));
    b.axes.push_back(PadAxis("Mouse X", SDL_CONTROLLER_AXIS_RIGHTX, false, 3.0f));
    b.axes.push_back(MouseAxisBinding("Mouse Y", MouseAxis::Y));
    b.axes.push_back(PadAxis("Mouse Y", SDL_CONTROLLER_AXIS_RIGHTY, true, 3.0f));
    b.axes.push_back(MouseAxisBinding("Mouse ScrollWheel", MouseAxis::Wheel));
    auto button = [&](const char* name, std::vector<KeyCode> keys, std::vector<int> pad, std::vector<int> triggers = {}) {
        // Fills ButtonBinding by position, so the order here must follow the order of its fields.
        // Both gamepad lists hold ints, and swapping them would still compile.
        b.buttons.push_back({name, std::move(keys), std::move(pad), std::move(triggers)});
    };
    button("Jump", {KeyCode::Space}, {SDL_CONTROLLER_BUTTON_A});
    button("Fire1", {KeyCode::LeftControl, KeyCode::Mouse0}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
           {SDL_CONTROLLER_AXIS_TRIGGERRIGHT});
    button("Fire2", {KeyCode::LeftAlt, KeyCode::Mouse1}, {SDL_CONTROLLER_BUTTON_B}, {SDL_CONTROLLER_AXIS_TRIGGERLEFT});
    button("Pause", {KeyCode::Escape, KeyCode::P}, {SDL_CONTROLLER_BUTTON_START});
    button("ChangeWeapon", {KeyCode::Q, KeyCode::Tab}, {SDL_CONTROLLER_BUTTON_Y});
    button("Up", {KeyCode::E, KeyCode::PageUp}, {SDL_CONTROLLER_BUTTON_DPAD_UP});
    button("Down", {KeyCode::C, KeyCode::PageDown}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN});
    button("Submit", {KeyCode::Return, KeyCode::KeypadEnter}, {SDL_CONTROLLER_BUTTON_A});
    button("Cancel", {KeyCode::Escape}, {SDL_CONTROLLER_BUTTON_B});
    return b;
}

// `warnings` may be null, in which case problems are dropped silently.
InputBindings InputBindings::FromJson(const nlohmann::json& doc, std::vector<std::string>* warnings) {
    InputBindings result = Defaults();
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back(w);
    };
    if (!doc.is_object()) {
        warn("bindings must be a JSON object; using the defaults");
        return result;
    }
    if (doc.contains("axes")) {
        if (!doc["axes"].is_array()) {
            warn("'axes' must be a list");
        } else {
            // Axes are collected first and merged afterwards, so that entries sharing a name
            // survive together. If the file has a key and a gamepad entry for "Horizontal", both
            // replace the two defaults; erasing inside the loop would let the second remove the
            // first.
            std::vector<AxisBinding> parsed;
            for (size_t i = 0; i < doc["axes"].size(); ++i) {
                AxisBinding a;
                std::string why;
                if (ParseAxis(doc["axes"][i], a, why))
                    parsed.push_back(a);
                else
                    warn("axis " + std::to_string(i) + ": " + why);
            }
            // Only names that parsed are listed here, so an axis whose entries all failed keeps
            // its defaults. If just one of two entries parsed, it alone replaces both defaults.
            std::set<std::string> named;
            for (auto& a : parsed) named.insert(a.name);
            std::erase_if(result.axes, [&](const AxisBinding& a) { return named.count(a.name) != 0; });
            result.axes.insert(result.axes.end(), parsed.begin(), parsed.end());
        }
    }
    if (doc.contains("buttons")) {
        if (!doc["buttons"].is_array()) {
            warn("'buttons' must be a list");
        } else {
            for (size_t i = 0; i < doc["buttons"].size(); ++i) {
                ButtonBinding b;
                std::string why;
                if (!ParseButton(doc["buttons"][i], b, why)) {
                    warn("button " + std::to_string(i) + ": " + why);
                    continue;
                }
                // Unlike axes, buttons keep one binding per name: a later entry in the file
                // replaces an earlier one as well as the default. The erase comes after parsing,
                // so a rejected entry removes nothing.
                std::erase_if(result.buttons, [&](const ButtonBinding& o) { return o.name == b.name; });
                result.buttons.push_back(b);
            }
        }
    }
    return result;
}

InputBindings InputBindings::Load(const std::string& filePath) {
    // Opened only to tell a missing file from a malformed one in the log; the parsing below goes
    // by the path.
    std::ifstream in(filePath);
    if (!in) {
        Debug::LogWarning("Input bindings ", filePath, " not found; using the built-in bindings");
        return Defaults();
    }
    std::string error;
    auto parsed = ParseJsonFile(filePath, &error);
    if (!parsed) {
        Debug::LogWarning("Input bindings ", filePath, " is not valid JSON (", error, "); using the built-in bindings");
        return Defaults();
    }
    const nlohmann::json& doc = *parsed;
    std::vector<std::string> warnings;
    InputBindings b = FromJson(doc, &warnings);
    for (auto& w : warnings) Debug::LogWarning("Input bindings ", filePath, ": ", w);
    return b;
}

bool InputBindings::HasAxis(const std::string& name) const {
    for (auto& a : axes)
        if (a.name == name) return true;
    return false;
}

bool InputBindings::HasButton(const std::string& name) const {
    for (auto& b : buttons)
        if (b.name == name) return true;
    return false;
}

}  // namespace engine
