#pragma once
// Runs the real executable with --headless --automation and talks to it line by line.
#include <nlohmann/json.hpp>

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
