// Frame costs of the runtime core: the per-component update walk, waiting
// routines, prefab copies.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
struct Spinner : Component {
    float angle = 0, speed = 90;
    void Update() override { angle += speed * 0.016f; }
    static void Reflect(TypeBuilder<Spinner>& t) { t.Field("angle", &Spinner::angle).Field("speed", &Spinner::speed); }
};

// The routine loops for good, and each wait asks for 1000 seconds, so ticks find it suspended
// rather than running its body.
struct Waiter : Component {
    Routine Wait() {
        while (true) co_await WaitForSeconds{1000.0f};
    }
};
}  // namespace

// Baseline for the other frame benchmarks, ticked right after a reset with no object created here.
static void BM_EmptyFrame(benchmark::State& state) {
    FrameLoop::ResetRuntime();
    for (auto _ : state) FrameLoop::Tick();
    FrameLoop::ResetRuntime();
}
BENCHMARK(BM_EmptyFrame);

static void BM_FrameWith10000UpdatingComponents(benchmark::State& state) {
    FrameLoop::ResetRuntime();
    // 100 objects with 100 components each make the 10000 updates.
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create("host");
        for (int j = 0; j < 100; ++j) go->AddComponent<Spinner>();
    }
    // One tick before timing keeps first-frame work out of the measured frames.
    FrameLoop::Tick();
    for (auto _ : state) FrameLoop::Tick();
    FrameLoop::ResetRuntime();
}
BENCHMARK(BM_FrameWith10000UpdatingComponents)->Unit(benchmark::kMicrosecond);

static void BM_FrameWith10000WaitingRoutines(benchmark::State& state) {
    FrameLoop::ResetRuntime();
    auto* w = GameObject::Create("waiter")->AddComponent<Waiter>();
    // All the routines hang on one component, so the cost measured is that of the waits, not of
    // many objects.
    for (int i = 0; i < 10000; ++i) w->StartCoroutine(w->Wait());
    for (auto _ : state) FrameLoop::Tick();
    FrameLoop::ResetRuntime();
}
BENCHMARK(BM_FrameWith10000WaitingRoutines)->Unit(benchmark::kMicrosecond);

static void BM_Instantiate20ObjectPrefab(benchmark::State& state) {
    FrameLoop::ResetRuntime();
    TypeRegistry::Instance().RegisterComponent<Spinner>("BenchSpinner");
    GameObject* root = GameObject::Create("prefab");
    Transform* parent = root->transform();
    for (int i = 0; i < 19; ++i) {
        GameObject* child = GameObject::Create("part", parent);
        child->AddComponent<Spinner>();
        // Every fourth part becomes the parent of the next ones: parts 0 to 3 hang under the root,
        // 4 to 7 under part 3, 8 to 11 under part 7. With the root that gives 20 objects, nested
        // five levels below it.
        if (i % 4 == 3) parent = child->transform();
    }
    root->SetActive(false);
    int made = 0;
    for (auto _ : state) {
        GameObject* copy = Instantiate(root);
        benchmark::DoNotOptimize(copy);
        // Only Instantiate is timed. The copy is destroyed with the clock stopped, after an
        // untimed tick on each 256th copy.
        state.PauseTiming();
        if (++made % 256 == 0) FrameLoop::Tick();
        DestroyImmediate(copy);
        state.ResumeTiming();
    }
    FrameLoop::ResetRuntime();
}
BENCHMARK(BM_Instantiate20ObjectPrefab)->Unit(benchmark::kMicrosecond);
