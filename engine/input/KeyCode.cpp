/*
 * Translates between key codes and their text names in both directions. One table, built on first
 * use, holds the canonical names; KeyCodeName scans it, and KeyCodeFromName searches a lower-cased
 * map made from it plus a few aliases. Single characters skip the table, because the codes of
 * letters, digits and common punctuation are their ASCII values.
 */
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace engine {

namespace {

const std::vector<std::pair<KeyCode, std::string>>& Table() {
    // Built once, on the first call, and constant afterwards. Irregular names are listed by hand;
    // the loops below add the runs, which needs the enum values in each run to be consecutive.
    static const std::vector<std::pair<KeyCode, std::string>> table = [] {
        std::vector<std::pair<KeyCode, std::string>> t = {
            {KeyCode::None, "None"}, {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"},
            {KeyCode::Return, "Return"}, {KeyCode::Pause, "Pause"}, {KeyCode::Escape, "Escape"},
            {KeyCode::Space, "Space"}, {KeyCode::Quote, "Quote"}, {KeyCode::Comma, "Comma"},
            {KeyCode::Minus, "Minus"}, {KeyCode::Period, "Period"}, {KeyCode::Slash, "Slash"},
            {KeyCode::Semicolon, "Semicolon"}, {KeyCode::Equals, "Equals"}, {KeyCode::LeftBracket, "LeftBracket"},
            {KeyCode::Backslash, "Backslash"}, {KeyCode::RightBracket, "RightBracket"},
            {KeyCode::BackQuote, "BackQuote"}, {KeyCode::Delete, "Delete"},
            {KeyCode::KeypadPeriod, "KeypadPeriod"}, {KeyCode::KeypadDivide, "KeypadDivide"},
            {KeyCode::KeypadMultiply, "KeypadMultiply"}, {KeyCode::KeypadMinus, "KeypadMinus"},
            {KeyCode::KeypadPlus, "KeypadPlus"}, {KeyCode::KeypadEnter, "KeypadEnter"},
            {KeyCode::KeypadEquals, "KeypadEquals"}, {KeyCode::UpArrow, "UpArrow"},
            {KeyCode::DownArrow, "DownArrow"}, {KeyCode::RightArrow, "RightArrow"},
            {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::Insert, "Insert"}, {KeyCode::Home, "Home"},
            {KeyCode::End, "End"}, {KeyCode::PageUp, "PageUp"}, {KeyCode::PageDown, "PageDown"},
            {KeyCode::CapsLock, "CapsLock"}, {KeyCode::RightShift, "RightShift"},
            {KeyCode::LeftShift, "LeftShift"}, {KeyCode::RightControl, "RightControl"},
            {KeyCode::LeftControl, "LeftControl"}, {KeyCode::RightAlt, "RightAlt"}, {KeyCode::LeftAlt, "LeftAlt"},
        };
        for (int i = 0; i <= 9; ++i) {
            t.push_back({KeyCode(int(KeyCode::Alpha0) + i), "Alpha" + std::to_string(i)});
            t.push_back({KeyCode(int(KeyCode::Keypad0) + i), "Keypad" + std::to_string(i)});
        }
        for (int i = 0; i < 26; ++i) t.push_back({KeyCode(int(KeyCode::A) + i), std::string(1, char('A' + i))});
        // The name counts from 1 while the offset counts from 0: i = 0 gives F1 and i = 11 gives
        // F12.
        for (int i = 0; i < 12; ++i) t.push_back({KeyCode(int(KeyCode::F1) + i), "F" + std::to_string(i + 1)});
        for (int i = 0; i <= 6; ++i) t.push_back({KeyCode(int(KeyCode::Mouse0) + i), "Mouse" + std::to_string(i)});
        for (int i = 0; i < 20; ++i)
            t.push_back({KeyCode(int(KeyCode::JoystickButton0) + i), "JoystickButton" + std::to_string(i)});
        return t;
    }();
    return table;
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would give as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

// A linear scan that returns the first match; a code without a row gives "None", the same text as
// KeyCode::None itself.
std::string KeyCodeName(KeyCode key) {
    for (auto& [k, n] : Table())
        if (k == key) return n;
    return "None";
}

// Ignores case and leaves `out` untouched when it returns false. The name "None" is a known one,
// so it succeeds with KeyCode::None.
bool KeyCodeFromName(const std::string& name, KeyCode& out) {
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) {
            // Letter codes are those of the lower-case characters, so "G" and "g" both give 103.
            out = KeyCode(std::tolower(c));
            return true;
        }
        if (std::isdigit(c) || c == '`' || c == ' ' || std::string("',-./;=[\\]").find(char(c)) != std::string::npos) {
            out = KeyCode(c);
            return true;
        }
    }
    // Aliases are added after the table rows, and their keys must be lower case because the lookup
    // lowers the name first: "ESC" becomes "esc" and finds Escape.
    static const std::map<std::string, KeyCode> byLower = [] {
        std::map<std::string, KeyCode> m;
        for (auto& [k, n] : Table()) m[Lower(n)] = k;
        m["enter"] = KeyCode::Return;
        m["esc"] = KeyCode::Escape;
        m["backtick"] = KeyCode::BackQuote;
        return m;
    }();
    auto it = byLower.find(Lower(name));
    if (it == byLower.end()) return false;
    out = it->second;
    return true;
}

}  // namespace engine
