/*
 * Runs an entered console line: the line is split into words, the first is raised as an event with
 * the rest as parameters, and the console closes. The help command instead reopens the console
 * with a list of commands.
 */
#include "sdk/core/CommandConsole.h"

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "sdk/core/EventSystem.h"

namespace Ostrel::Core {

// There is at least one word, even for empty text, so front() on the result is valid. "a  b" with
// two spaces gives "a", "" and "b".
std::vector<std::string> CommandConsole::SplitAtSpaces(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(' ', start);
        words.emplace_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return words;
}

void CommandConsole::ProcessCommand(std::string_view text) {
    if (!text.empty()) {
        std::vector<std::string> words = SplitAtSpaces(text);
        // The name is moved out before its slot is erased, leaving only parameters: "give 10"
        // becomes the name "give" and the one parameter "10".
        const std::string name = std::move(words.front());
        words.erase(words.begin());
        // "help" lists what the console can reach, unless a component answers it itself.
        if (name == kHelpCommand && !EventSystem::HasEventListeners(kHelpCommand)) {
            ShowHelp();
            return;
        }
        engine::Debug::Log("[Console] ", name, " (", words.size(), " parameter", words.size() == 1 ? "" : "s", ")");
        const ConsoleCommandParams parameters(std::move(words));
        try {
            EventSystem::CallEvent(name, &parameters);
        } catch (const EventSystemError& error) {
            // The command names an event that is being raised right now.
            engine::Debug::LogError("[Console] ", error.what());
        }
    }
    // An empty line raises nothing but still closes the console.
    CloseConsole();
}

std::string CommandConsole::HelpText() {
    const std::vector<std::string> commands = EventSystem::EventsWithListeners();
    if (commands.empty()) return "No commands are listened to right now.";
    std::string text = "Commands:";
    for (const std::string& command : commands) text += " " + command;
    return text;
}

void CommandConsole::ShowHelp() {
    const std::string help = HelpText();
    engine::Debug::Log("[Console] ", help);
    // The console stays open for the next line, with the list below its bar.
    CloseConsole();
    // Show returns early while a console is open, so it builds a fresh, focused field only because
    // CloseConsole has cleared the references.
    Show();
    ShowHint(help);
}

void CommandConsole::CloseConsole() {
    if (engine::GameObject* console = consoleCanvasObject.get()) engine::Destroy(console);
    // Cleared by hand so that IsOpen reports closed from here on, whenever the engine carries out
    // the destruction.
    consoleCanvasObject = nullptr;
    inputFieldObject = nullptr;
    inputFieldRectTransform = nullptr;
    inputField = nullptr;
}

}  // namespace Ostrel::Core
