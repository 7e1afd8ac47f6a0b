#pragma once
// What `saltmarrow autoplay` is asked to do.
#include <optional>
#include <string>
#include <vector>

namespace saltmarrow::autoplay {

struct AutoplayOptions {
    int firstMission = 1;
    int lastMission = 4;
    std::string dataDir;      // empty: a fresh folder of its own
    unsigned seed = 1;
    double speed = 0;         // game seconds per wall second; 0: as fast as it runs
    bool keepGoing = false;   // after a mission it cannot finish, go on to the next one
    std::string reportFile;   // JSON report
    std::string samplesFile;  // CSV of the game's resident memory, open files, objects and frame time
    double missionTimeLimit = 420;  // game seconds per mission before it counts as failed
    int retries = 2;          // retries of a failed mission before giving up on it
    double freeGameSeconds = 0;  // game seconds of roaming the free game (0: none)
    bool missionsAsked = false;  // --missions given (with --free-game alone no mission is played)
};

/// Parses the arguments after "autoplay"; on a bad one returns nullopt and sets `error`.
std::optional<AutoplayOptions> ParseAutoplayOptions(const std::vector<std::string>& args, std::string& error);
const char* AutoplayUsage();

}  // namespace saltmarrow::autoplay
