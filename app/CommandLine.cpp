/*
 * Turns argv into a CommandLine in one left-to-right pass, and holds the help text. A subcommand
 * in first place ends the parse at once and its remaining words are handed on unread. Otherwise
 * each argument is matched as an option, and one that needs a value pulls in the next argument
 * through an index shared with the loop. The first error stops the parse with a message and
 * nullopt, so a half-filled result never reaches the caller.
 */
#include "CommandLine.h"

#include <cstdlib>
#include <cstring>

namespace saltmarrow::app {

// The adjacent literals join into one static string, so the caller must not free it. Nothing ties
// the text to the parser: an option added below has to be added here by hand.
const char* Usage() {
    return "Usage: saltmarrow [options]\n"
           "       saltmarrow push --topic TOPIC --data KEY=VALUE [--data KEY=VALUE ...] [--data-dir DIR]\n"
           "       saltmarrow analytics [--event NAME] [--json] [--data-dir DIR]\n"
           "       saltmarrow export-missions FOLDER\n"
           "       saltmarrow notifications [--fire-due] [--data-dir DIR]\n"
           "       saltmarrow autoplay [--missions A-B] [--data-dir DIR] [--seed S] [--speed K] [--keep-going]\n"
           "                           [--report FILE]   (the bot plays the missions; autoplay --help)\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --version            print the version and exit\n"
           "  --headless           run without a window or sound device (virtual clock)\n"
           "  --frames N           run N frames, then exit\n"
           "  --scene NAME         start in scene NAME instead of the first of the build list\n"
           "  --mission N          start straight into mission N in the game scene (0: the free game)\n"
           "  --data-dir DIR       keep saves, settings and logs in DIR\n"
           "  --seed S             seed the game's random numbers with S\n"
           "  --record FILE        write every input request with its frame (and where the run started) to FILE\n"
           "  --replay FILE        play a recording back on a copy of its data folder and check its end state\n"
           "  --assets DIR         read assets from DIR\n"
           "  --automation         answer JSON requests on standard input (see docs/automation.md)\n"
           "  --log-file FILE      also write the log to FILE\n"
           "  --touch              touch controls: the mouse acts as one finger\n"
           "  --screenshot FILE    save a PNG of the last frame (with --frames)\n"
           "  --draw-on-request    with --headless --screenshot: draw only the pictures asked for, not every frame\n"
           "  --width W --height H window size (default 1280 x 720)\n"
           "  --fullscreen         start in full screen\n";
}

namespace {
// Succeeds only if strtol consumes the whole text and the number lies in min..max: "12x" stops at
// the x and fails. A refused text leaves out as it was.
bool ParseInt(const char* text, int& out, int min, int max) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < min || v > max) return false;
    // The range test has already run on the long, so narrowing to int cannot change the number.
    out = static_cast<int>(v);
    return true;
}
}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error) {
    CommandLine cl;
    int i = 1;
    // A subcommand counts only as the first argument; after an option, as in "--headless push",
    // the word ends up as an unknown option. The argc test must come first because it guards every
    // read of argv[1].
    if (argc > 1 && (std::strcmp(argv[1], "push") == 0 || std::strcmp(argv[1], "export-missions") == 0 ||
                     std::strcmp(argv[1], "notifications") == 0 || std::strcmp(argv[1], "autoplay") == 0 ||
                     std::strcmp(argv[1], "analytics") == 0)) {
        cl.subcommand = argv[1];
        for (int j = 2; j < argc; ++j) cl.subcommandArgs.emplace_back(argv[j]);
        return cl;
    }
    // Moves i onto the value, so the loop's own increment then steps past it: with --frames at 1,
    // the value is read at 2 and parsing resumes at 3. The next argument is taken as it is, even
    // if it begins with dashes.
    auto value = [&](const char* flag) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(flag) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") cl.help = true;
        else if (a == "--version") cl.version = true;
        else if (a == "--headless") cl.headless = true;
        else if (a == "--automation") cl.automation = true;
        else if (a == "--touch") cl.touch = true;
        else if (a == "--fullscreen") cl.fullscreen = true;
        else if (a == "--draw-on-request") cl.drawOnRequest = true;
        else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return std::nullopt;
            // Zero is accepted and stays distinct from the default -1, which means no limit and
            // cannot be typed.
            if (!ParseInt(v, cl.frames, 0, 100000000)) { error = "--frames needs a whole number >= 0"; return std::nullopt; }
        } else if (a == "--record" || a == "--replay") {
            const char* v = value(a.c_str());
            if (!v) return std::nullopt;
            if (!*v) { error = a + " needs a file"; return std::nullopt; }
            (a == "--record" ? cl.record : cl.replay) = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            if (!ParseInt(v, cl.seed, 0, 2147483647)) { error = "--seed needs a whole number >= 0"; return std::nullopt; }
        } else if (a == "--mission") {
            const char* v = value("--mission");
            if (!v) return std::nullopt;
            if (!ParseInt(v, cl.mission, 0, 100000)) { error = "--mission needs a mission id >= 0"; return std::nullopt; }
        } else if (a == "--width" || a == "--height") {
            const char* v = value(a.c_str());
            if (!v) return std::nullopt;
            // Binding the chosen field by reference lets one range check serve both sizes.
            int& target = a == "--width" ? cl.width : cl.height;
            if (!ParseInt(v, target, 64, 16384)) { error = a + " needs a size in pixels"; return std::nullopt; }
        } else if (a == "--scene" || a == "--data-dir" || a == "--assets" || a == "--log-file" || a == "--screenshot") {
            const char* v = value(a.c_str());
            if (!v) return std::nullopt;
            // These fields start out empty, so an empty value would look the same as an option
            // that was not given.
            if (!*v) { error = a + " needs a non-empty value"; return std::nullopt; }
            if (a == "--scene") cl.scene = v;
            else if (a == "--data-dir") cl.dataDir = v;
            else if (a == "--assets") cl.assetsDir = v;
            else if (a == "--log-file") cl.logFile = v;
            else cl.screenshot = v;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return cl;
}

}  // namespace saltmarrow::app
