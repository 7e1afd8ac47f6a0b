#pragma once
// What drives each named axis and button: keys, mouse, gamepad. Loaded from a
// settings asset (assets/Settings/InputBindings.json); the built-in defaults are
// used for anything the file does not define, so a broken file never leaves the
// game without controls.
#include "engine/input/KeyCode.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

enum class AxisSource { Keys, Mouse, GamepadAxis };
enum class MouseAxis { X, Y, Wheel };

struct AxisBinding {
    std::string name;
    AxisSource source = AxisSource::Keys;
    // Keys
    KeyCode positive = KeyCode::None, negative = KeyCode::None;
    KeyCode altPositive = KeyCode::None, altNegative = KeyCode::None;
    float gravity = 3.0f;      // units a second back to 0 when released (0 = at once)
    float sensitivity = 3.0f;  // units a second toward the target (keys); scale (mouse, gamepad)
    bool snap = true;          // jump to 0 when the opposite direction is pressed
    // Mouse
    MouseAxis mouseAxis = MouseAxis::X;
    // Gamepad
    int gamepadAxis = -1;  // SDL game-controller axis index
    float dead = 0.001f;
    bool invert = false;
};

struct ButtonBinding {
    std::string name;
    std::vector<KeyCode> keys;           // keys and mouse buttons
    std::vector<int> gamepadButtons;     // SDL game-controller button indices
    std::vector<int> gamepadTriggers;    // axis indices read as pressed above 0.5
};

class InputBindings {
public:
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;

    /// Horizontal/Vertical (WASD, arrows, left stick), Mouse X/Y (mouse, right stick),
    /// Jump, Fire1, Fire2, Pause, ChangeWeapon, Up, Down.
    static InputBindings Defaults();
    /// Reads a bindings document; named entries in it replace the defaults of that name.
    /// Problems are listed in `warnings` and the faulty entry is skipped.
    static InputBindings FromJson(const nlohmann::json& doc, std::vector<std::string>* warnings);
    /// Loads a file; a missing or unreadable file logs a warning and gives the defaults.
    static InputBindings Load(const std::string& filePath);

    bool HasAxis(const std::string& name) const;
    bool HasButton(const std::string& name) const;
};

}  // namespace engine
