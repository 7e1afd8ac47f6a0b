#pragma once
// A recording of a run's input: a header line (format, build, seed, the data
// folder it started from), then every request that changes the game with the
// frame it came at, then an end line with the frame count and a state digest.
// Requests that only read (get, find, texts, ...) and "step" itself are left
// out: replaying the rest at the same frames plays the same game.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {

class InputRecording {
public:
    static constexpr const char* kFormat = "saltmarrow-input-recording";
    static constexpr int kFormatVersion = 1;

    struct Event {
        long frame = 0;
        nlohmann::json request;
    };
    struct Loaded {
        nlohmann::json header;
        std::vector<Event> events;
        long endFrame = 0;
        nlohmann::json digest;
    };

    /// Opens `path` and writes the header (format and version are added); from now on every
    /// automation request that changes the game is appended. False with `error` when it cannot.
    static bool Start(const std::string& path, nlohmann::json header, std::string& error);
    /// Writes the end line and closes the file (nothing when not recording).
    static void Finish(const nlohmann::json& digest);
    static bool recording();

    /// Reads a recording; refuses one of another format version or build (`build` as the header
    /// names it) with a message that says which.
    static std::optional<Loaded> Load(const std::string& path, const std::string& build, std::string& error);
    /// True for requests that change the game (input, writes, calls, loads); false for reads.
    static bool ChangesTheGame(const std::string& command);
};

}  // namespace engine
