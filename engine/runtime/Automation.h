#pragma once
// The automation interface: one JSON request in, one JSON answer out. The app
// reads requests line by line from standard input; tests call Handle directly.
// Modules and the game add their own commands (UI texts, clicks, screenshots).
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace engine {

class GameObject;

class Automation {
public:
    using Command = std::function<nlohmann::json(const nlohmann::json& request)>;

    /// Answers one request line. Never throws; malformed input gets {"ok": false, "error": ...}.
    static std::string HandleLine(const std::string& line);
    static nlohmann::json Handle(const nlohmann::json& request);
    /// The same without telling the observer (a replay's own requests).
    static nlohmann::json HandleUnobserved(const nlohmann::json& request);

    /// Adds a command; the handler returns the answer's members (ok is added) or
    /// throws AutomationError for a clean error answer.
    static void AddCommand(const std::string& name, Command handler);
    static std::vector<std::string> CommandNames();

    /// Finds an object by path ("/Root/Child", inactive included) or by name.
    static GameObject* FindObject(const std::string& pathOrName);
    static std::string PathOf(const GameObject* object);

    /// Told of every request handled and its answer (one observer: the input recording).
    using Observer = std::function<void(const nlohmann::json& request, const nlohmann::json& answer)>;
    static void SetObserver(Observer observer);

    /// Starts collecting log lines for the "log" command.
    static void CaptureLog();
};

struct AutomationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace engine
