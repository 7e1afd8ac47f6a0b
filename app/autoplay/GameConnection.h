#pragma once
// The bot's line to the game: a child `saltmarrow --headless --automation` whose
// requests and answers travel over pipes, so the bot sees only what the
// automation interface shows.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace saltmarrow::autoplay {

class GameConnection {
public:
    /// Starts `executable --headless --automation args...`; its log goes to `logFile`.
    GameConnection(const std::string& executable, const std::vector<std::string>& args, const std::string& logFile);
    ~GameConnection();
    GameConnection(const GameConnection&) = delete;
    GameConnection& operator=(const GameConnection&) = delete;

    /// One request and its answer; throws std::runtime_error when the game is gone or silent for 60 s.
    nlohmann::json Ask(const nlohmann::json& request);
    /// Asks the game to quit and waits for it; returns its exit status (-1 when it died).
    int Close();
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

}  // namespace saltmarrow::autoplay
