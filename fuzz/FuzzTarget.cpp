/*
 * Keeps the list of fuzz targets and the surroundings they share. Targets are added through
 * Register and read back through Targets. Those that need the game call StartGameOnce, which
 * starts a headless runtime with its data folder inside this process's scratch folder.
 */
#include "fuzz/FuzzTarget.h"

#include "app/Modules.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace saltmarrow::fuzz {

namespace {
// Built on first use and never deleted, so static initialisers may register in whatever order they
// run.
std::vector<Target>& Registered() {
    static auto* targets = new std::vector<Target>();
    return *targets;
}

void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
}
}  // namespace

// Returns a value so that a call can initialise a static variable.
bool Register(const char* name, TargetFunction run) {
    Registered().push_back({name, run});
    return true;
}

const std::vector<Target>& Targets() { return Registered(); }

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        // The process id keeps fuzzers running side by side apart.
        auto f = std::filesystem::temp_directory_path() / ("saltmarrow-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        std::atexit(RemoveScratch);
        return f;
    }();
    return folder;
}

std::filesystem::path DataFolder() { return ScratchFolder() / "data"; }

void EmptyFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
}

void StartGameOnce() {
    // The initialiser runs on the first call only; later inputs reuse the same runtime.
    static const bool started = [] {
        // Millions of inputs each log a line or two; the fuzzer's own output stays readable.
        engine::Debug::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
        engine::RuntimeOptions options;
        options.headless = true;
        options.dataDir = DataFolder().string();
        options.assetsDir = SALTMARROW_SOURCE_DIR "/assets";
        saltmarrow::app::AddLayers({true});
        if (!engine::Runtime::Start(options)) Fail("the runtime does not start");
        return true;
    }();
    (void)started;
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz target finding: %s\n", what);
    // libFuzzer treats the abort as a crash and saves the input that caused it.
    std::abort();
}

}  // namespace saltmarrow::fuzz
