#pragma once
// The executable's command line.
#include <optional>
#include <string>
#include <vector>

namespace saltmarrow::app {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool automation = false;
    bool touch = false;
    bool fullscreen = false;
    bool drawOnRequest = false;  // with --headless --screenshot: draw only the pictures asked for
    int frames = -1;  // -1: until quit
    int mission = -1;  // -1: as the menus choose; 0 the free game
    std::string scene;
    std::string dataDir;
    std::string assetsDir;
    std::string logFile;
    std::string screenshot;
    std::string record;   // input recording to write
    std::string replay;   // input recording to play back
    int seed = -1;        // -1: the generator's own start
    int width = 1280, height = 720;
    std::string subcommand;              // "push", "export-missions"
    std::vector<std::string> subcommandArgs;
};

/// Parses argv; on a bad flag returns nullopt and sets `error`.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error);
const char* Usage();

}  // namespace saltmarrow::app
