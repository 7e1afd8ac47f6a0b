// saltmarrow: the game's executable. Parses the command line, brings the runtime
// up with the chosen backends, loads the first scene and runs the main loop.
#include "CommandLine.h"
#include "Modules.h"
#include "autoplay/Autoplay.h"
#include "replay/Replay.h"
#include "replay/StateDigest.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/runtime/Automation.h"
#include "engine/runtime/InputRecording.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/DataFolder.h"
#include "game/MissionsDataSaver.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/push/PushCommand.h"
#include "platform/analytics/AnalyticsCommand.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

bool ShouldStop() { return g_interrupted || Runtime::quitRequested(); }

std::string FirstScene(const saltmarrow::app::CommandLine& cl) {
    if (!cl.scene.empty()) return cl.scene;
    if (cl.mission >= 0) return "Game";
    for (const auto& name : SceneManager::buildList())
        if (SceneManager::HasSource(name)) return name;
    return "Sandbox";
}

int RunAutomation() {
    Automation::CaptureLog();
    std::string line;
    while (!ShouldStop() && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << Automation::HandleLine(line) << std::endl;
    }
    return Runtime::exitCode();
}

int RunFrames(int frames, bool realTime, float frameTime) {
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; (frames < 0 || i < frames) && !ShouldStop(); ++i) {
        FrameLoop::Tick();
        if (realTime) {
            next += std::chrono::microseconds(static_cast<long long>(frameTime * 1e6));
            std::this_thread::sleep_until(next);
        }
    }
    return Runtime::exitCode();
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = saltmarrow::app::ParseCommandLine(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "saltmarrow: %s\n\n%s", error.c_str(), saltmarrow::app::Usage());
        return 2;
    }
    auto& cl = *parsed;
    if (cl.subcommand == "export-missions") {
        if (cl.subcommandArgs.size() != 1) {
            std::fprintf(stderr, "saltmarrow: export-missions needs one FOLDER\n\n%s", saltmarrow::app::Usage());
            return 2;
        }
        return saltmarrow::RunExportMissionsCommand(cl.subcommandArgs[0]);
    }
    if (cl.subcommand == "autoplay") {
        if (cl.subcommandArgs.size() == 1 && (cl.subcommandArgs[0] == "--help" || cl.subcommandArgs[0] == "-h")) {
            std::fputs(saltmarrow::autoplay::AutoplayUsage(), stdout);
            return 0;
        }
        auto options = saltmarrow::autoplay::ParseAutoplayOptions(cl.subcommandArgs, error);
        if (!options) {
            std::fprintf(stderr, "saltmarrow autoplay: %s\n\n%s", error.c_str(), saltmarrow::autoplay::AutoplayUsage());
            return 2;
        }
        // The bot drives this very executable as a separate game process.
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        return saltmarrow::autoplay::RunAutoplay(*options, ec ? std::string(argv[0]) : self);
    }
    if (cl.subcommand == "push") {
        // argv as the command sees it: its own name first.
        std::vector<char*> args{argv[0]};
        for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
        return platform::RunPushCommand(static_cast<int>(args.size()), args.data());
    }
    if (cl.subcommand == "analytics") {
        std::vector<char*> args{argv[0]};
        for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
        return platform::RunAnalyticsCommand(static_cast<int>(args.size()), args.data());
    }
    if (cl.subcommand == "notifications") {
        std::vector<char*> args{argv[0]};
        for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
        return platform::RunNotificationsCommand(static_cast<int>(args.size()), args.data());
    }
    if (cl.help) {
        std::fputs(saltmarrow::app::Usage(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("saltmarrow %s\n", SALTMARROW_VERSION);
        return 0;
    }
    if (!cl.logFile.empty() && !Debug::SetLogFile(cl.logFile)) {
        std::fprintf(stderr, "saltmarrow: cannot open log file '%s'\n", cl.logFile.c_str());
        return 2;
    }
    std::optional<engine::InputRecording::Loaded> replay;
    if (!cl.replay.empty()) {
        if (!cl.record.empty() || cl.automation) {
            std::fprintf(stderr, "saltmarrow: --replay plays a recording alone (no --record, no --automation)\n");
            return 2;
        }
        replay = saltmarrow::replay::PrepareReplay(cl, error);
        if (!replay) {
            std::fprintf(stderr, "saltmarrow: cannot replay: %s\n", error.c_str());
            return 2;
        }
    }
    // The saves a recording starts from are taken before the game opens them.
    nlohmann::json recordingHeader;
    if (!cl.record.empty()) recordingHeader = saltmarrow::replay::RecordingHeader(cl, cl.dataDir);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    RuntimeOptions options;
    options.headless = cl.headless;
    options.offscreenRendering = cl.headless && !cl.screenshot.empty();
    options.drawOnRequest = options.offscreenRendering && cl.drawOnRequest;
    options.touch = cl.touch;
    options.dataDir = cl.dataDir;
    options.assetsDir = cl.assetsDir;
    options.width = cl.width;
    options.height = cl.height;
    options.fullscreen = cl.fullscreen;
    // The automation log starts with the process, so lines of the start-up (and of
    // service threads that start with it) are there for the first "log" request.
    if (cl.automation) Automation::CaptureLog();
    saltmarrow::app::AddLayers({cl.headless, cl.mission});
    if (!Runtime::Start(options)) {
        std::fprintf(stderr, "saltmarrow: cannot start%s\n",
                     cl.headless ? "" : " a window; try --headless to run without one");
        return 1;
    }
    Debug::Log("Saltmarrow ", SALTMARROW_VERSION, ": data in ", DataFolder::persistentDataPathString());

    if (cl.seed >= 0) Random::InitState(static_cast<uint32_t>(cl.seed));
    // A replay in a window keeps the recorded run's clock: one frame is one step of it, as headless.
    if (replay) Time::SetClockMode(Time::ClockMode::Virtual, options.frameTime);
    saltmarrow::replay::AddDigestCommand();
    std::string scene = FirstScene(cl);
    if (!SceneManager::LoadSceneImmediate(scene)) {
        Debug::LogError("Cannot start: scene '", scene, "' could not be loaded");
        Runtime::Shutdown();
        return 1;
    }
    // Headless runs without a frame count keep real time; windowed runs are paced by vsync.
    if (!cl.record.empty() && !InputRecording::Start(cl.record, recordingHeader, error)) {
        std::fprintf(stderr, "saltmarrow: %s\n", error.c_str());
        Runtime::Shutdown();
        return 2;
    }
    // A replay runs as fast as it goes headless; a window keeps to its vsync.
    int code = replay                ? saltmarrow::replay::RunReplay(*replay, false, options.frameTime)
               : cl.automation ? RunAutomation()
                               : RunFrames(cl.frames, cl.headless && cl.frames < 0, options.frameTime);
    if (InputRecording::recording()) {
        const nlohmann::json digest = saltmarrow::replay::StateDigest();
        InputRecording::Finish(digest);
        Debug::Log("Recorded ", cl.record, ": the run ends with digest ", digest.value("fingerprint", "?"));
    }
    if (!cl.screenshot.empty() && !SaveScreenshot(cl.screenshot)) code = code ? code : 1;
    Runtime::Shutdown();  // scenes and services go down in order, before static destruction
    return code;
}
