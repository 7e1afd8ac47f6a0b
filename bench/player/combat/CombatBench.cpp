// Cost of combat: 1,000 pooled musket balls and 100 rockets with their
// explosions among 50 damageable characters, with the shipped projectile
// prefabs. Reports the frame's physics and projectile stages (FixedUpdate,
// PhysicsStep, PhysicsCallbacks, Update), the heap allocations made by each
// shot (loading from the pool and launching) and by each whole frame, and
// whether the pools grew after the warm-up or kept anything out at the end.
//   saltmarrow_combat_bench
#include "bench/player/combat/AllocationCount.h"
#include "bench/support/GameBenchTypes.h"
#include "player/damage/Damageable.h"
#include "player/weapons/RangeWeapon.h"

#include "kit/EffectPool.h"


#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/runtime/Runtime.h"
#include "engine/serialize/AssetDatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <set>

using saltmarrow::bench::AllAllocations;

using namespace engine;
using namespace saltmarrow;

namespace {

bool Start() {
    static bool ok = [] {
        saltmarrow::bench::CountPhysicsAllocations();  // before the first physics object
        RuntimeOptions options;
        options.headless = true;
        auto dir = std::filesystem::temp_directory_path() / "saltmarrow-combat-bench";
        std::filesystem::remove_all(dir);
        options.dataDir = dir.string();
        if (!Runtime::Start(options)) return false;
        saltmarrow::bench::RegisterGameTypes();
        return true;
    }();
    return ok;
}

struct Range {
    std::vector<Damageable*> characters;
    RangeWeapon* gun = nullptr;
};

// A sandy floor and 50 characters in a 10 x 5 block 20 to 40 ahead.
Range Build(const char* projectile, int poolSize) {
    FrameLoop::ResetRuntime();
    Time::SetClockMode(Time::ClockMode::Virtual, 1.0f / 60.0f);
    Random::InitState(7);
    Range r;
    GameObject* floor = GameObject::Create("Floor");
    floor->SetLayer(LayerMask::NameToLayer("Environment"));
    auto* box = floor->AddComponent<BoxCollider>();
    box->center = Vector3(0, -0.5f, 30);
    box->size = Vector3(200, 1, 200);
    for (int i = 0; i < 50; ++i) {
        GameObject* c = GameObject::Create("Character" + std::to_string(i));
        c->SetLayer(LayerMask::NameToLayer("Enemy"));
        c->transform()->SetPosition(Vector3(-9 + 2.0f * (i % 10), 0, 20 + 4.0f * (i / 10)));
        auto* capsule = c->AddComponent<CapsuleCollider>();
        capsule->center = Vector3(0, 0.9f, 0);
        capsule->height = 1.8f;
        capsule->radius = 0.35f;
        auto* d = c->AddComponent<Damageable>();
        d->maxHitPoints = 1 << 30;
        d->invulnerabiltyTime = 0;
        r.characters.push_back(d);
    }
    GameObject* g = GameObject::Create("Gun");
    g->SetActive(false);
    g->transform()->SetPosition(Vector3(0, 1.2f, 0));
    r.gun = g->AddComponent<RangeWeapon>();
    r.gun->projectile = AssetDatabase::LoadPrefab(projectile)->GetComponent<kit::Projectile>();
    r.gun->maxAmmunition = 0;
    r.gun->useObjectPooling = true;
    r.gun->objectPoolSize = poolSize;
    g->SetActive(true);
    FrameLoop::Step(2);
    return r;
}

void Run(benchmark::State& state, const char* projectile, int poolSize, int shots, int perFrame) {
    if (!Start()) {
        state.SkipWithError("the runtime did not start");
        return;
    }
    const std::set<FrameStage> measured = {FrameStage::FixedUpdate, FrameStage::PhysicsStep, FrameStage::PhysicsCallbacks,
                                           FrameStage::Update};
    double stageMs = 0, frameMs = 0;
    long long shotAllocations = 0, frameAllocations = 0, framePhysicsAllocations = 0, measuredShots = 0, frames = 0;
    long long growth = 0, stillOut = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Range r = Build(projectile, poolSize);
        state.ResumeTiming();
        // The first volley is the warm-up; the pools are sized for what is in flight at
        // once (about 156 balls, 66 rockets), so neither grows.
        int pooledAfterWarmUp = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool measure = pass == 1;
            for (int fired = 0; fired < shots;) {
                for (int k = 0; k < perFrame && fired < shots; ++k, ++fired) {
                    const Damageable* target = r.characters[size_t(fired * 7 % 50)];
                    const Vector3 aim = target->transform()->position() + Vector3(0, 1, 0) - Vector3(0, 1.2f, 0);
                    const long long before = AllAllocations();
                    r.gun->RifleAttack(aim);
                    if (measure) {
                        shotAllocations += AllAllocations() - before;
                        ++measuredShots;
                    }
                }
                const long long before = AllAllocations(), physicsBefore = saltmarrow::bench::PhysicsAllocations();
                FrameLoop::Tick();
                if (!measure) continue;
                frameAllocations += AllAllocations() - before;
                framePhysicsAllocations += saltmarrow::bench::PhysicsAllocations() - physicsBefore;
                ++frames;
                for (const StageTiming& t : FrameLoop::lastTimings()) {
                    if (measured.count(t.stage)) stageMs += t.milliseconds;
                    frameMs += t.milliseconds;
                }
            }
            FrameLoop::Step(180);  // let the last ones land and their effects end
            // Nothing leaks: every projectile and effect is back, and no pool grew after the warm-up.
            const int pooled = r.gun->projectilePool()->count() + kit::EffectPool::copies();
            if (measure) {
                growth += pooled - pooledAfterWarmUp;
                stillOut += (r.gun->projectilePool()->count() - r.gun->projectilePool()->freeCount()) +
                            kit::EffectPool::showing();
            }
            pooledAfterWarmUp = pooled;
        }
        state.counters["pool_size"] = r.gun->projectilePool() ? r.gun->projectilePool()->count() : 0;
        state.counters["effect_copies"] = kit::EffectPool::copies();
    }
    state.counters["ms_physics_and_projectiles"] = benchmark::Counter(stageMs / std::max<long long>(1, frames));
    state.counters["ms_frame"] = benchmark::Counter(frameMs / std::max<long long>(1, frames));
    state.counters["allocations_per_shot"] = benchmark::Counter(double(shotAllocations) / std::max<long long>(1, measuredShots));
    state.counters["allocations_per_frame"] = benchmark::Counter(double(frameAllocations) / std::max<long long>(1, frames));
    state.counters["physics_allocations_per_frame"] =
        benchmark::Counter(double(framePhysicsAllocations) / std::max<long long>(1, frames));
    state.counters["pool_growth"] = double(growth);
    state.counters["still_out"] = double(stillOut);
}

// 1,000 musket balls, 20 a frame (50 frames), from a pool of 192.
void BM_ThousandPooledBullets(benchmark::State& state) { Run(state, "Resources/Prefabs/Projectiles/MusketBall", 192, 1000, 20); }
BENCHMARK(BM_ThousandPooledBullets)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 rockets, 2 a frame, each exploding with area damage, a sound and an effect.
void BM_HundredRocketsWithExplosions(benchmark::State& state) { Run(state, "Resources/Prefabs/Projectiles/Rocket", 80, 100, 2); }
BENCHMARK(BM_HundredRocketsWithExplosions)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
