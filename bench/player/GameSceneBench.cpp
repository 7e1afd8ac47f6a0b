// Cost of one frame of the game scene (player, camera rig, island, physics,
// animator, HUD) with the player running and turning.
//   saltmarrow_player_bench                       headless (null renderer)
//   SALTMARROW_RENDER=1 saltmarrow_player_bench   drawn offscreen with OpenGL (Mesa llvmpipe without a GPU)
//   SALTMARROW_SCREENSHOT=out.png ...             also saves the last frame (with SALTMARROW_RENDER=1)
//   SALTMARROW_TOUCH=1 ...                        with the on-screen stick and buttons (the --touch path)
// Per-stage milliseconds are reported as counters.
#include "player/CameraPlayerFollow.h"
#include "player/IslandTerrain.h"
#include "player/PlayerController.h"
#include "bench/support/GameBenchTypes.h"


#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Graphics.h"
#include "engine/runtime/Runtime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using namespace engine;

namespace {

bool StartGame() {
    static bool ok = [] {
        RuntimeOptions options;
        options.headless = true;
        options.offscreenRendering = std::getenv("SALTMARROW_RENDER") != nullptr;
        auto dir = std::filesystem::temp_directory_path() / "saltmarrow-player-bench";
        std::filesystem::remove_all(dir);
        options.dataDir = dir.string();
        if (!Runtime::Start(options)) return false;
        // Errors only: the cross-promotion tile says it stays hidden without the SDK running.
        Debug::SetConsoleLevel(LogLevel::Error);
        saltmarrow::bench::RegisterGameTypes();
        if (std::getenv("SALTMARROW_TOUCH")) Input::SetTouchSupported(true);
        if (!SceneManager::LoadSceneImmediate("Game")) return false;
        FrameLoop::Step(30);
        return true;
    }();
    return ok;
}

void BM_GameSceneFrame(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("the game scene could not be started");
        return;
    }
    // Run in a wide circle: movement, turning, camera and animator all work.
    ScriptedInput::SetAxis("Vertical", 1);
    GameObject* pivot = GameObject::Find("CameraPivot");
    std::map<FrameStage, double> stageTotals;
    int frames = 0;
    float yaw = 0;
    for (auto _ : state) {
        yaw += 0.5f;
        if (pivot) pivot->transform()->SetEulerAngles({10, yaw, 0});
        FrameLoop::Tick();
        for (const StageTiming& t : FrameLoop::lastTimings()) stageTotals[t.stage] += t.milliseconds;
        ++frames;
    }
    ScriptedInput::ClearAxis("Vertical");
    for (const auto& [stage, total] : stageTotals)
        state.counters[std::string("ms_") + ToString(stage)] = benchmark::Counter(total / std::max(1, frames));
    if (const char* shot = std::getenv("SALTMARROW_SCREENSHOT")) {
        // Back at the spawn on the beach, looking past the player at the wreck and the sea.
        auto* island = FindObjectOfType<saltmarrow::IslandTerrain>();
        auto* player = saltmarrow::PlayerController::instance();
        if (island && player && pivot) {
            Vector3 wreck = island->spawnPoint();
            for (const auto& prop : island->data().props)
                if (prop.kind == "wreck") wreck = island->transform()->TransformPoint(prop.position);
            const Vector3 spawn = island->spawnPoint();
            player->transform()->SetPosition(spawn);
            const float yaw = std::atan2(wreck.x - spawn.x, wreck.z - spawn.z) * Mathf::Rad2Deg;
            pivot->transform()->SetEulerAngles({12, yaw - 28, 0});
        }
        FrameLoop::Step(40);
        if (!Graphics::SaveScreenshot(shot)) std::fprintf(stderr, "no screenshot (run with SALTMARROW_RENDER=1)\n");
    }
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
