/*
 * Reads the words after the autoplay subcommand into an AutoplayOptions, starting from that type's
 * defaults, and holds the help for them. The parser walks the list once, and two strict number
 * readers check syntax and range before a field is written. The first bad option ends the walk
 * with a message in error and no result. When an option is repeated, the later one wins.
 */
#include "app/autoplay/AutoplayOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace saltmarrow::autoplay {

const char* AutoplayUsage() {
    return "Usage: saltmarrow autoplay [--missions A-B] [--data-dir DIR] [--seed S] [--speed K]\n"
           "                           [--keep-going] [--report FILE] [--time-limit SECONDS] [--free-game SECONDS]\n"
           "\n"
           "Plays missions A to B (default 1-4) headless through the automation interface, by input alone.\n"
           "  --missions A-B       the missions to play (or one: --missions N)\n"
           "  --data-dir DIR       the data folder (default: a fresh one)\n"
           "  --seed S             the seed of the bot's choices\n"
           "  --speed K            game seconds per wall second (default: as fast as it runs)\n"
           "  --keep-going         go on after a mission that could not be completed\n"
           "  --report FILE        write a JSON report\n"
           "  --time-limit SECONDS game time a mission may take (default 420)\n"
           "  --samples FILE       append a CSV line every 10 game seconds: the game's resident memory,\n"
           "                       open files, threads, objects alive and frame time\n"
           "  --free-game SECONDS  roam the free game for SECONDS of game time, from the menu's \"Open World\",\n"
           "                       across the islands from marker to marker (alone: only that; with\n"
           "                       --missions: after the missions, in a game of its own)\n";
}

namespace {
// Base 10 only, the whole text must be used, and both bounds are allowed. out changes only on
// success.
bool ToLong(const std::string& text, long& out, long min, long max) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error left here
    // would reject a good number.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno || *end || v < min || v > max) return false;
    out = v;
    return true;
}
bool ToDouble(const std::string& text, double& out, double min, double max) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf". A NaN compares false with both bounds and would pass the
    // range test, so isfinite has to catch it.
    if (*end || !std::isfinite(v) || v < min || v > max) return false;
    out = v;
    return true;
}
}  // namespace

std::optional<AutoplayOptions> ParseAutoplayOptions(const std::vector<std::string>& args, std::string& error) {
    AutoplayOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reports a missing value itself and returns null, so callers add a message only when they
        // did get a value. Advancing i does not disturb a, which stays bound to the option's own
        // word.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--keep-going") {
            o.keepGoing = true;
        } else if (a == "--missions") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            const size_t dash = v->find('-');
            long first = 0, last = 0;
            // "3-7" splits at the first dash into 3 and 7, while "5" has none and gives 5 to 5;
            // the comma expression copies first into last and yields true. "-3" and "3-" leave one
            // side empty, which ToLong refuses.
            const bool ok = dash == std::string::npos
                                ? ToLong(*v, first, 1, 1000) && (last = first, true)
                                : ToLong(v->substr(0, dash), first, 1, 1000) && ToLong(v->substr(dash + 1), last, 1, 1000);
            // Testing ok first matters, since a failed read can leave first and last at 0. A
            // reversed range such as "7-3" is caught by the second test.
            if (!ok || last < first) {
                error = "--missions needs A-B with 1 <= A <= B <= 1000 (or one mission N)";
                return std::nullopt;
            }
            o.firstMission = static_cast<int>(first), o.lastMission = static_cast<int>(last);
            // Set even if the range equals the defaults: RunAutoplay uses it to tell a free game
            // alone from one that follows the missions.
            o.missionsAsked = true;
        } else if (a == "--data-dir" || a == "--report" || a == "--samples") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = a + " needs a non-empty path";
                return std::nullopt;
            }
            (a == "--data-dir" ? o.dataDir : a == "--report" ? o.reportFile : o.samplesFile) = *v;
        } else if (a == "--seed") {
            const std::string* v = value();
            long s = 0;
            // The upper bound is the largest 32-bit unsigned value, so the cast below loses
            // nothing.
            if (!v || !ToLong(*v, s, 0, 4294967295L)) {
                if (v) error = "--seed needs a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(s);
        } else if (a == "--speed") {
            const std::string* v = value();
            if (!v || !ToDouble(*v, o.speed, 0.01, 100000)) {
                if (v) error = "--speed needs a number from 0.01 to 100000";
                return std::nullopt;
            }
        } else if (a == "--time-limit") {
            const std::string* v = value();
            if (!v || !ToDouble(*v, o.missionTimeLimit, 1, 86400)) {
                if (v) error = "--time-limit needs seconds from 1 to 86400";
                return std::nullopt;
            }
        } else if (a == "--free-game") {
            const std::string* v = value();
            if (!v || !ToDouble(*v, o.freeGameSeconds, 1, 86400)) {
                if (v) error = "--free-game needs seconds from 1 to 86400";
                return std::nullopt;
            }
        } else {
            error = "unknown autoplay option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace saltmarrow::autoplay
