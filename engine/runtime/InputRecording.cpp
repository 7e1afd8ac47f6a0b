/*
 * Records the requests that change the game as lines of JSON, and reads such a recording back for
 * a replay. Start writes a header line and sets itself as the observer of Automation, which then
 * appends each successful changing request with its frame number; Finish adds the end line with
 * the digest. Load accepts only a complete recording in this format, made by the same build. The
 * open file is the only recording state, so one recording runs at a time.
 */
#include "engine/runtime/InputRecording.h"

#include "engine/core/Time.h"
#include "engine/runtime/Automation.h"

#include <fstream>
#include <set>

namespace engine {

using nlohmann::json;

namespace {
std::ofstream& File() {
    static std::ofstream file;
    return file;
}
}  // namespace

// A command not listed counts as changing, so a new one is recorded by default; one that only
// reads has to be added here to stay out. "step" is listed because the frame numbers already carry
// the pacing.
bool InputRecording::ChangesTheGame(const std::string& command) {
    static const std::set<std::string> reads = {"step",   "time",     "timings", "scene",  "hierarchy", "find",
                                                "get",    "cursor",   "texts",   "log",    "commands",  "quit",
                                                "navpath", "screenshot", "mixer", "digest", "sdk.heard", "sdk.console"};
    return !reads.count(command);
}

bool InputRecording::Start(const std::string& path, json header, std::string& error) {
    // Ends a recording still running, without an end line. Closing a stream that is not open sets
    // its fail bit, but a successful open clears it again.
    File().close();
    File().open(path, std::ios::out | std::ios::trunc);
    if (!File()) {
        error = "cannot write the recording '" + path + "'";
        return false;
    }
    // Written over whatever the caller's header holds under these keys, since Load checks them
    // first.
    header["format"] = kFormat;
    header["formatVersion"] = kFormatVersion;
    File() << header.dump() << '\n';
    File().flush();
    Automation::SetObserver([](const json& request, const json& answer) {
        // Failed requests are left out.
        if (!File().is_open() || !request.is_object() || !answer.value("ok", false)) return;
        const auto cmd = request.find("cmd");
        if (cmd == request.end() || !cmd->is_string() || !ChangesTheGame(cmd->get<std::string>())) return;
        // A request shows from the next frame on, so the frame it came after is what counts.
        File() << json{{"frame", Time::frameCount()}, {"request", request}}.dump() << '\n';
    });
    return true;
}

void InputRecording::Finish(const json& digest) {
    // Makes a call without a recording harmless to the observer, which may then belong to someone
    // else.
    if (!File().is_open()) return;
    Automation::SetObserver(nullptr);
    File() << json{{"end", Time::frameCount()}, {"digest", digest}}.dump() << '\n';
    File().close();
}

bool InputRecording::recording() { return File().is_open(); }

std::optional<InputRecording::Loaded> InputRecording::Load(const std::string& path, const std::string& build,
                                                           std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the recording '" + path + "'";
        return std::nullopt;
    }
    Loaded loaded;
    std::string line;
    long number = 0;
    bool ended = false;
    while (std::getline(in, line)) {
        ++number;
        // The false turns exceptions off: bad text comes back as a discarded value, tested next.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = "line " + std::to_string(number) + " of the recording is not a JSON object";
            return std::nullopt;
        }
        if (number == 1) {
            if (j.value("format", "") != kFormat) {
                error = "'" + path + "' is not an input recording";
                return std::nullopt;
            }
            const int version = j.value("formatVersion", 0);
            if (version != kFormatVersion) {
                error = "the recording is of format version " + std::to_string(version) + "; this build reads version " +
                        std::to_string(kFormatVersion);
                return std::nullopt;
            }
            const std::string made = j.value("build", "");
            if (made != build) {
                error = "the recording was made by build '" + made + "' and this is build '" + build +
                        "': a replay on another build would not play the same game, so it is refused";
                return std::nullopt;
            }
            loaded.header = std::move(j);
            continue;
        }
        if (j.contains("end")) {
            // A malformed end frame leaves ended false, so the recording is refused below as
            // unfinished.
            if (!j["end"].is_number_integer()) break;
            loaded.endFrame = j["end"].get<long>();
            loaded.digest = j.value("digest", json());
            ended = true;
            break;
        }
        if (!j.contains("frame") || !j["frame"].is_number_integer() || !j.contains("request") || !j["request"].is_object()) {
            error = "line " + std::to_string(number) + " of the recording is not an event (frame and request)";
            return std::nullopt;
        }
        const long frame = j["frame"].get<long>();
        // Equal frames are fine, as several requests can fall in one: 10, 10, 12 loads, while 10,
        // 9 is refused.
        if (!loaded.events.empty() && frame < loaded.events.back().frame) {
            error = "line " + std::to_string(number) + " of the recording goes back in time";
            return std::nullopt;
        }
        loaded.events.push_back({frame, std::move(j["request"])});
    }
    if (number == 0) {
        error = "the recording '" + path + "' is empty";
        return std::nullopt;
    }
    // Only Finish writes the end line, so a run that was cut short is caught here.
    if (!ended) {
        error = "the recording has no end line (the recorded run did not finish)";
        return std::nullopt;
    }
    return loaded;
}

}  // namespace engine
