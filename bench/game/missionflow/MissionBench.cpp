// The mission loop's costs in the shipped game scene, headless:
//   BM_Mission2Frame       one frame of mission 2 with its three skeletons spawned and alive
//   BM_CompleteMissionMainThread  a completion (status, next mission, reward, panels, both saves
//                                  handed to the background writer) as the main thread pays for it
//   BM_CompleteMissionWithWrites   the same until both files are on disk
#include "game/DataManager.h"
#include "bench/support/GameBenchTypes.h"
#include "game/missionflow/GameManager.h"
#include "game/missionflow/MissionCurrentData.h"
#include "player/damage/Damageable.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/BackgroundWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

using namespace engine;
using namespace saltmarrow;

namespace {

bool StartRuntime() {
    static bool ok = saltmarrow::bench::StartGameRuntime(
        {}, std::filesystem::temp_directory_path() / ("saltmarrow-mission-bench-" + std::to_string(::getpid())));
    return ok;
}

GameManager* PlayMission(int id) {
    MissionCurrentData::GetOrCreate()->current = id;
    if (!SceneManager::LoadSceneImmediate("Game")) return nullptr;
    GameManager* flow = GameManager::Instance();
    for (int i = 0; i < 600 && flow && !flow->missionStarted(); ++i) FrameLoop::Tick();
    return flow;
}

int LivingEnemies() {
    int alive = 0;
    for (Damageable* d : FindObjectsOfType<Damageable>())
        if (d->gameObject()->layer() == engine::LayerMask::NameToLayer("Enemy") && d->currentHitPoints > 0) ++alive;
    return alive;
}

void BM_Mission2Frame(benchmark::State& state) {
    if (!StartRuntime() || !PlayMission(2)) {
        state.SkipWithError("mission 2 could not be started");
        return;
    }
    // The skeletons come within a few seconds of the player being in reach.
    for (int i = 0; i < 60 * 10 && LivingEnemies() < 3; ++i) FrameLoop::Tick();
    if (LivingEnemies() < 3) {
        state.SkipWithError("the skeletons did not come");
        return;
    }
    for (auto _ : state) FrameLoop::Tick();
    state.counters["enemies"] = LivingEnemies();
}
BENCHMARK(BM_Mission2Frame)->Unit(benchmark::kMicrosecond);

// `flush`: also wait for both files to be on disk (the whole cost); without it,
// what the main thread pays (the files are written by the background writer).
void CompleteMission(benchmark::State& state, bool flush) {
    if (!StartRuntime()) {
        state.SkipWithError("no runtime");
        return;
    }
    GameManager* flow = PlayMission(1);
    DataManager* store = DataManager::Instance.get();
    if (!flow || !store) {
        state.SkipWithError("mission 1 could not be started");
        return;
    }
    for (auto _ : state) {
        flow->CompleteMission();
        if (flush) BackgroundWriter::Flush();
        state.PauseTiming();
        BackgroundWriter::Flush();
        store->MissionsData->FindMission(1)->missionStatus = MissionStatus::avaible;
        state.ResumeTiming();
    }
    Time::SetTimeScale(1);
}
void BM_CompleteMissionMainThread(benchmark::State& state) { CompleteMission(state, false); }
void BM_CompleteMissionWithWrites(benchmark::State& state) { CompleteMission(state, true); }
BENCHMARK(BM_CompleteMissionMainThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompleteMissionWithWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
