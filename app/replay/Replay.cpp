/*
 * Brackets a run at both ends. RecordingHeader captures the starting conditions, PrepareReplay
 * puts them back into the command line and a data folder, and RunReplay feeds the recorded
 * requests to the automation layer at their frames. PrepareReplay has to run before the runtime
 * starts, because the runtime takes its data folder from the command line; RunReplay needs the
 * runtime up and the first scene loaded.
 */
#include "app/replay/Replay.h"

#include "app/replay/DataFolderSnapshot.h"
#include "app/replay/StateDigest.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/runtime/Automation.h"
#include "engine/runtime/Runtime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace saltmarrow::replay {

using nlohmann::json;
namespace fs = std::filesystem;

// Joined by the compiler: both are literals of the build.
std::string BuildId() { return SALTMARROW_VERSION "+" SALTMARROW_COMMIT; }

// PrepareReplay reads these keys back by name, so the two must change together. Without a data
// folder the entry is an empty object, and restoring it writes no files.
json RecordingHeader(const app::CommandLine& cl, const std::string& dataFolder) {
    return {{"build", BuildId()},
            {"seed", cl.seed},
            {"mission", cl.mission},
            {"scene", cl.scene},
            {"dataFolder", dataFolder.empty() ? json::object() : SnapshotDataFolder(dataFolder)}};
}

std::optional<engine::InputRecording::Loaded> PrepareReplay(app::CommandLine& cl, std::string& error) {
    // The running build's id goes in with the path, for the loader to hold against the recording.
    auto loaded = engine::InputRecording::Load(cl.replay, BuildId(), error);
    if (!loaded) return std::nullopt;
    const json& h = loaded->header;
    if (cl.dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "saltmarrow-replay-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards `pattern` holds the real folder name.
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a data folder for the replay";
            return std::nullopt;
        }
        cl.dataDir = pattern;
    }
    if (!RestoreDataFolder(h.value("dataFolder", json::object()), cl.dataDir, error)) return std::nullopt;
    // The fallbacks mean "not given": main seeds the generator only from 0 up, and picks the first
    // scene itself when mission is -1 and scene is empty.
    cl.mission = h.value("mission", -1);
    cl.seed = h.value("seed", -1);
    cl.scene = h.value("scene", "");
    // Goes to stderr, leaving stdout to the digest that RunReplay prints.
    std::fprintf(stderr, "saltmarrow: replaying %zu input events over %ld frames, data in %s\n", loaded->events.size(),
                 loaded->endFrame, cl.dataDir.c_str());
    return loaded;
}

int RunReplay(const engine::InputRecording::Loaded& recording, bool realTime, float frameTime) {
    size_t next = 0;
    auto due = std::chrono::steady_clock::now();
    auto apply = [&] {
        // Relies on events being in frame order: one for a later frame holds back all behind it.
        // Several events of one frame are applied together.
        while (next < recording.events.size() && recording.events[next].frame <= engine::Time::frameCount()) {
            const json answer = engine::Automation::HandleUnobserved(recording.events[next].request);
            // A refused request is reported but does not stop the replay; the digest comparison
            // decides the result.
            if (!answer.value("ok", false))
                std::fprintf(stderr, "saltmarrow: replayed request %s was refused: %s\n",
                             recording.events[next].request.dump().c_str(), answer.value("error", "?").c_str());
            ++next;
        }
    };
    while (engine::Time::frameCount() < recording.endFrame && !engine::Runtime::quitRequested()) {
        apply();
        engine::FrameLoop::Tick();
        if (realTime) {
            // Advancing a fixed schedule, not sleeping a set time, lets a slow frame be caught up
            // by the next ones.
            due += std::chrono::microseconds(static_cast<long long>(frameTime * 1e6));
            std::this_thread::sleep_until(due);
        }
    }
    // The loop stops on reaching endFrame, so events stamped with that frame are still waiting
    // here.
    apply();
    const json digest = StateDigest();
    std::printf("%s\n", json{{"digest", digest}}.dump().c_str());
    // Compares the whole JSON, not only the fingerprint.
    const bool same = digest == recording.digest;
    std::printf("replay: digest %s %s the recorded %s\n", digest.value("fingerprint", "?").c_str(),
                same ? "is" : "differs from", recording.digest.value("fingerprint", "?").c_str());
    std::fflush(stdout);
    return same ? 0 : 1;
}

}  // namespace saltmarrow::replay
