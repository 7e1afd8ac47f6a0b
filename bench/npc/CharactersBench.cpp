// Cost of animated characters in the game scene, headless (null renderer):
//   BM_AnimatedRigs/N       the game scene with N extra skeleton rigs playing the demo clips, packed 1.5 m apart
//   BM_AnimatedRigsSpread/N the same rigs 25 m apart around the player
//   BM_HostilesPursuing/N   the Skirmish scene with N extra skeletons chasing and swinging at the player, the same
//                           1,200 frames (20 s of play) at every count
// Per-stage milliseconds, the median and tenth-percentile frame, the instances drawn, the culling groups no camera
// saw, and for the pursuit the sight rays cast per scan, paths planned per second, touching physics pairs and how
// many hostiles are in each state, in a ring place or walking are counters.
#include "bench/support/GameBenchTypes.h"
#include "npc/enemy/EnemyBehaviour.h"
#include "npc/scanning/TargetScanner.h"
#include "player/PlayerController.h"
#include "player/damage/Damageable.h"


#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/PhysicsSystem.h"
#include "kit/NavigationMotor.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>
#include <filesystem>
#include <map>
#include <string>

using namespace engine;

namespace {

bool StartRuntime() {
    // Errors only on the console: the cross-promotion tile says it stays hidden without the SDK running.
    static bool ok = saltmarrow::bench::StartGameRuntime({}, std::filesystem::temp_directory_path() / "saltmarrow-npc-bench");
    return ok;
}

void Report(benchmark::State& state, const std::map<FrameStage, double>& totals, int frames) {
    for (const auto& [stage, total] : totals)
        state.counters[std::string("ms_") + ToString(stage)] = benchmark::Counter(total / std::max(1, frames));
}

// Kept out of line so that a profiler can collect exactly the measured frames (callgrind --toggle-collect).
[[gnu::noinline]] void MeasuredTick() { FrameLoop::Tick(); }

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The machine is shared: a frame the scheduler interrupted comes back to cold caches. The median and the tenth
// percentile of the frames' own CPU time are what the frames cost when left alone; the mean shows the disturbance.
// Taken over runs of six frames (a tenth of a second: five fixed steps), so every run holds the same work.
void ReportFrameSpread(benchmark::State& state, const std::vector<double>& frameMs) {
    std::vector<double> runs;
    for (size_t i = 0; i + 6 <= frameMs.size(); i += 6) {
        double sum = 0;
        for (size_t j = i; j < i + 6; ++j) sum += frameMs[j];
        runs.push_back(sum / 6);
    }
    if (runs.empty()) return;
    std::sort(runs.begin(), runs.end());
    state.counters["frame_ms_median"] = benchmark::Counter(runs[runs.size() / 2]);
    state.counters["frame_ms_p10"] = benchmark::Counter(runs[runs.size() / 10]);
}

template <typename Body>
void RunFrames(benchmark::State& state, Body&& perFrame) {
    std::map<FrameStage, double> totals;
    int frames = 0;
    double drawn = 0, culledGroups = 0;
    std::vector<double> frameMs;
    for (auto _ : state) {
        perFrame();
        const double start = ThreadCpuMs();
        MeasuredTick();
        frameMs.push_back(ThreadCpuMs() - start);
        for (const StageTiming& t : FrameLoop::lastTimings()) totals[t.stage] += t.milliseconds;
        drawn += Graphics::stats().instances;
        culledGroups += SceneRenderer::lastCulledGroups();
        ++frames;
    }
    Report(state, totals, frames);
    ReportFrameSpread(state, frameMs);
    // Instances the cameras drew (all cameras of a frame together): how much of the scene survived culling.
    state.counters["drawn"] = benchmark::Counter(drawn / std::max(1, frames));
    // Culling groups (copies, scene roots) no camera could see: their renderers were not looked at.
    state.counters["groups_culled"] = benchmark::Counter(culledGroups / std::max(1, frames));
}

// N rigs on a square grid of the given spacing with its corner (or, when centred, its middle) at `origin`.
bool StartRigs(benchmark::State& state, Vector3 origin, float spacing, bool centred) {
    if (!StartRuntime() || !SceneManager::LoadSceneImmediate("Game")) {
        state.SkipWithError("the game scene could not be started");
        return false;
    }
    FrameLoop::Step(10);
    GameObject* rig = AssetDatabase::LoadPrefab("Animation/Rigs/SkeletonRig");
    const int n = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(double(n))));
    if (centred) origin -= Vector3(0.5f * spacing * float(side - 1), 0, 0.5f * spacing * float(side - 1));
    for (int i = 0; i < n; ++i) {
        GameObject* o = Instantiate(rig, origin + Vector3(spacing * float(i % side), 0, spacing * float(i / side)),
                                    Quat::identity());
        o->SetActive(false);
        auto* a = o->AddComponent<Animator>();
        a->SetControllerPath("Animation/Controllers/RigDemo");
        if (state.range(2) != 0) a->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
        o->SetActive(true);
    }
    FrameLoop::Step(5);
    return true;
}

// groups:0 culls every renderer on its own, as before culling groups: the same frames drawn the same.
void RunRigFrames(benchmark::State& state) {
    SceneRenderer::SetGroupCulling(state.range(1) != 0);
    RunFrames(state, [] {});
    SceneRenderer::SetGroupCulling(true);
}

void BM_AnimatedRigs(benchmark::State& state) {
    if (!StartRigs(state, Vector3(60, 8, 60), 1.5f, false)) return;
    RunRigFrames(state);
}
// cull_poses:1 leaves the bones of rigs no camera saw unwritten (the characters' prefabs do).
BENCHMARK(BM_AnimatedRigs)
    ->ArgNames({"rigs", "groups", "cull_poses"})
    ->Args({0, 1, 0})
    ->Args({0, 0, 0})
    ->ArgsProduct({{100, 1000}, {1}, {0, 1}})
    ->ArgsProduct({{100, 1000}, {0}, {0}})
    ->Unit(benchmark::kMillisecond);

// The rigs 25 m apart around the player, as characters spread over the islands: most of them out of
// both cameras' sight.
void BM_AnimatedRigsSpread(benchmark::State& state) {
    if (!StartRigs(state, Vector3(95, 8, 79), 25.0f, true)) return;
    RunRigFrames(state);
}
BENCHMARK(BM_AnimatedRigsSpread)
    ->ArgNames({"rigs", "groups", "cull_poses"})
    ->ArgsProduct({{100, 1000}, {1}, {0, 1}})
    ->ArgsProduct({{100, 1000}, {0}, {0}})
    ->Unit(benchmark::kMillisecond);

void BM_HostilesPursuing(benchmark::State& state) {
    if (!StartRuntime() || !SceneManager::LoadSceneImmediate("Skirmish")) {
        state.SkipWithError("the skirmish scene could not be started");
        return;
    }
    FrameLoop::Step(5);
    auto* player = saltmarrow::PlayerController::instance();
    if (auto* d = player->GetComponent<saltmarrow::Damageable>()) d->currentHitPoints = 1 << 30;
    GameObject* prefab = AssetDatabase::LoadPrefab("Resources/Prefabs/Characters/Skeleton");
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        const float angle = 6.2831853f * float(i) / float(n);
        const float r = 10 + float(i % 5);
        GameObject* o = Instantiate(prefab, Vector3(std::sin(angle) * r, 0, std::cos(angle) * r),
                                    Quat::Euler(0, angle * 57.2958f + 180, 0), player->characterHolder->transform());
        o->GetComponent<saltmarrow::Damageable>()->currentHitPoints = 1 << 30;
    }
    FrameLoop::Step(120);  // they have spotted him and are on their way
    const long long raysBefore = saltmarrow::TargetScanner::raysCast();
    const long long plansBefore = kit::NavigationMotor::plansMade();
    // What the characters are doing, looked at every 30th frame outside the timing: by state, walking or standing.
    std::map<std::string, double> census;
    int looks = 0;
    engine::Transform* holder = player->characterHolder->transform();
    int frame = 0;
    RunFrames(state, [&] {
        if (frame++ % 30 != 0) return;
        state.PauseTiming();
        ++looks;
        for (engine::Transform* child : holder->children()) {
            auto* enemy = child->GetComponent<saltmarrow::EnemyBehaviour>();
            if (!enemy || !enemy->animator()) continue;
            const engine::AnimatorStateInfo info = enemy->animator()->GetCurrentAnimatorStateInfo(0);
            for (const char* name : {"Pursuit", "Attack", "Cooldown", "Hit"})
                if (info.IsName(name)) census[std::string("n_") + name] += 1;
            if (enemy->followerData() && enemy->followerData()->assignedSlot >= 0) census["n_inRingPlace"] += 1;
            if (auto* agent = child->GetComponent<engine::NavMeshAgent>(); agent && engine::Vec3::Magnitude(agent->velocity()) > 0.2f)
                census["n_walking"] += 1;
        }
        census["contact_pairs"] += engine::PhysicsSystem::Instance().world().activePairCount();
        // Sounds playing (footsteps, grunts, swings) and how many of them the mixer mixed.
        census["voices"] += double(engine::Audio::mixer().voiceCount());
        census["voices_real"] += engine::Audio::mixer().realVoiceCount();
        census["voices_virtual"] += engine::Audio::mixer().virtualVoiceCount();
        state.ResumeTiming();
    });
    for (const auto& [name, total] : census) state.counters[name] = benchmark::Counter(total / std::max(1, looks));
    // Scans run on animator updates: 50 per second (fixed steps), one per character each.
    const double seconds = double(state.iterations()) / 60.0;
    const double scans = seconds * 50.0 * double(n + 8);
    state.counters["rays_per_scan"] = benchmark::Counter(double(saltmarrow::TargetScanner::raysCast() - raysBefore) / std::max(1.0, scans));
    state.counters["plans_per_s"] = benchmark::Counter(double(kit::NavigationMotor::plansMade() - plansBefore) / seconds);
}
BENCHMARK(BM_HostilesPursuing)->Arg(20)->Arg(50)->Arg(100)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
