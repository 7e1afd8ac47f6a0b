// The menus' costs:
//   BM_StartToMenu      process start to the first "Menu" frame, the real executable (headless, the
//                       splash's second on the virtual clock, so what is left is the start-up work)
//   BM_MenuFrame        one frame of the main menu; SALTMARROW_RENDER=1 draws it offscreen with OpenGL
//                       (Mesa llvmpipe without a GPU) at 1280 x 720
//   BM_MenuToGame       "Open World" to the first frame of "Game" behind the loading screen: the fade's
//                       frames plus the background load of the whole game scene
#include "bench/support/GameBenchTypes.h"
#include "game/menus/Menu.h"
#include "game/scenes/SceneTransition.h"
#include "tests/support/GameProcess.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

bool StartRuntime() {
    static bool ok = [] {
        RuntimeOptions options;
        options.offscreenRendering = std::getenv("SALTMARROW_RENDER") != nullptr;
        options.width = 1280;
        options.height = 720;
        if (!saltmarrow::bench::StartGameRuntime(options, std::filesystem::temp_directory_path() / "saltmarrow-menus-bench"))
            return false;
        Screen::SetResolution(1280, 720, false);
        return true;
    }();
    return ok;
}

bool Active(const char* scene) { return SceneManager::GetActiveScene()->name() == scene; }

void BM_StartToMenu(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "saltmarrow-menus-bench-start";
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        GameProcess game({"--data-dir", dir.string(), "--scene", "Splash"}, GameProcess::ChildLog::Discard);
        while (game.Request({{"cmd", "scene"}})["active"] != "Menu") game.Request({{"cmd", "step"}, {"frames", 1}});
        state.PauseTiming();
        game.Request({{"cmd", "quit"}});
        game.Finish();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MenuFrame(benchmark::State& state) {
    if (!StartRuntime() || !SceneManager::LoadSceneImmediate("Menu")) {
        state.SkipWithError("the menu could not be loaded");
        return;
    }
    FrameLoop::Step(90);  // past the fade-in
    for (auto _ : state) FrameLoop::Tick();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuToGame(benchmark::State& state) {
    if (!StartRuntime()) {
        state.SkipWithError("no runtime");
        return;
    }
    double loadFrameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FrameLoop::ResetRuntime();
        saltmarrow::SceneTransition::Reset();
        SceneManager::LoadSceneImmediate("Menu");
        FrameLoop::Step(90);
        state.ResumeTiming();
        saltmarrow::Menu::Instance->OperWorld();
        double slowest = 0;
        while (!Active("Game")) {
            auto t0 = std::chrono::steady_clock::now();
            FrameLoop::Tick();
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        loadFrameMs += slowest;
    }
    state.counters["slowest_frame_ms"] = benchmark::Counter(loadFrameMs / std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_MenuToGame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
