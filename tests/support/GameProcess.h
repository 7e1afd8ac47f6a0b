#pragma once
// Runs the real executable with --headless --automation and talks to it line by line,
// or runs it once to the end and keeps what it printed.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

class GameProcess {
public:
    /// Where the child's log (its standard error) goes: to ours, or away (benchmarks
    /// that time the program and print only their figures).
    enum class ChildLog { Show, Discard };
    explicit GameProcess(std::vector<std::string> extraArgs, ChildLog log = ChildLog::Show);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Sends one request line and waits for its answer (30 s at most).
    nlohmann::json Request(const nlohmann::json& request);
    std::string RequestRaw(const std::string& line);
    /// Closes standard input and waits; returns the exit status.
    int Finish();

private:
    int m_pid = -1;
    int m_in = -1;   // our end of the child's stdin
    int m_out = -1;  // our end of the child's stdout
    std::string m_buffer;
};

namespace testsupport {

/// How a run of the executable to its end went: its exit status (-1 when it did not exit
/// on its own, e.g. killed by a signal) and everything it printed, standard error included.
struct GameRun {
    int exitCode;
    std::string output;
};

/// Runs the executable with `arguments` (a shell command line: quote what needs it) and waits.
GameRun RunGame(const std::string& arguments);

/// The JSON document in a file the game wrote (a save, a report); throws when it is missing or damaged.
nlohmann::json ReadJson(const std::filesystem::path& path);

/// The last line of a program's output, its trailing line ends left out.
std::string LastLine(const std::string& output);

}  // namespace testsupport
