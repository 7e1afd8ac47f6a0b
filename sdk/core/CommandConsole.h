#pragma once
// A one-line developer console. The first word of an entered line is the name
// of an event raised on the event bus; the other words are its parameters.
// It opens as a text field across the top of the screen with the input focus;
// ending the edit (Return, or Escape, which empties the line) runs the line.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class InputField;
class RectTransform;
}  // namespace engine::ui

#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Core {

class CommandConsole {
public:
    CommandConsole() = delete;

    /// The console's objects while it is open (empty while closed).
    inline static engine::Ref<engine::GameObject> consoleCanvasObject;
    inline static engine::Ref<engine::GameObject> inputFieldObject;
    inline static engine::Ref<engine::ui::RectTransform> inputFieldRectTransform;
    inline static engine::Ref<engine::ui::InputField> inputField;

    /// Opens the console if it is closed.
    static void Show();
    /// Raises the line's event (if the line is not empty) and closes the console.
    static void ProcessCommand(std::string_view text);
    /// Destroys the console's objects if it is open.
    static void CloseConsole();
    static bool IsOpen() { return static_cast<bool>(consoleCanvasObject); }

    /// The line that lists the commands instead of raising an event.
    static constexpr const char* kHelpCommand = "help";
    /// "Commands:" and the name of every event that has a listener.
    static std::string HelpText();
    /// The text shown below the bar while the console is open (empty: none).
    static std::string hintText();

    /// The line split at every space: consecutive spaces give empty words.
    static std::vector<std::string> SplitAtSpaces(std::string_view text);

private:
    static void ShowHelp();
    static void ShowHint(const std::string& text);
};

}  // namespace Ostrel::Core
