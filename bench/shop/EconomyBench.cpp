// The economy's costs on the main thread, headless, on the shipped menu:
//   BM_Purchase          the permanent shop's buy button with the price in hand: money, the bought
//                        list, both save files made and handed to the background writer, the tiles,
//                        the information and the money text rebuilt. The iteration time is the main
//                        thread's CPU time; "wall_us" is the elapsed time.
//   BM_PurchaseSaves     the two durable writes of a purchase (both files as DataManager::Save writes
//                        them: two atomic writes with fsync), timed the same way on the calling thread.
//   BM_MissionAnalytics  one completed mission heard by the mission-step listener: the "Mission_03"
//                        step and the funnel's event, through the main-thread queue into the analytics
//                        service (validated and queued; its writer thread is not the main thread).
//                        Argument 1: the step's first time (its marker is written); 0: a replay.
#include "bench/support/GameBenchTypes.h"
#include "game/DataManager.h"
#include "game/analytics/MissionDataAnalytics.h"
#include "game/missionflow/GameManager.h"
#include "game/missionflow/MissionCurrentData.h"
#include "shop/ShopPanel.h"
#include "shop/ShopScreen.h"

#include "platform/analytics/AnalyticsClient.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/services/Analytics.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/runtime/Automation.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace engine;
using namespace saltmarrow;

namespace {

std::filesystem::path& DataDir() {
    static std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("saltmarrow-economy-bench-" + std::to_string(::getpid()));
    return dir;
}

bool StartRuntime() {
    static bool ok = [] {
        if (!saltmarrow::bench::StartGameRuntime({}, DataDir())) return false;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(DataDir(), ignored);
        });
        return true;
    }();
    return ok;
}

/// CPU time of the calling thread, in seconds.
double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Times `work` on this thread: the iteration gets its CPU time, `wall` collects the elapsed time.
template <typename F>
void Timed(benchmark::State& state, double& wall, F work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds();
    work();
    state.SetIterationTime(ThreadCpuSeconds() - cpu);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ReportWall(benchmark::State& state, double wall) {
    state.counters["wall_us"] = benchmark::Counter(wall * 1e6 / static_cast<double>(state.iterations()));
}

/// The menu's permanent shop, open, with the pistol musket selected.
ShopPanel* OpenShop() {
    if (!StartRuntime() || !SceneManager::LoadSceneImmediate("Menu")) return nullptr;
    GameObject* opener = Automation::FindObject("/MenuCanvas/MainMenuPanel/Shop");
    if (!opener || !opener->GetComponent<ShopScreen>()) return nullptr;
    opener->GetComponent<ShopScreen>()->ShowShop();
    ShopPanel* panel = FindObjectOfType<ShopPanel>();
    for (int i = 0; i < 120 && panel && !panel->opened(); ++i) FrameLoop::Tick();
    return panel && panel->opened() ? panel : nullptr;
}

void BM_Purchase(benchmark::State& state) {
    ShopPanel* panel = OpenShop();
    DataManager* store = DataManager::Instance.get();
    if (!panel || !store) {
        state.SkipWithError("the menu's shop could not be opened");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        store->ShopData->removeBoughtItem(ItemType::desertEagle);
        store->SetMoney(50000);
        panel->SelectItem("Pistol Musket");
        Timed(state, wall, [&] { panel->OnButton(ShopPanel::kBuy); });
        BackgroundWriter::Flush();  // the files are on disk before the next purchase
        if (store->money() != 0) {
            state.SkipWithError("the purchase did not go through");
            return;
        }
    }
    ReportWall(state, wall);
}
BENCHMARK(BM_Purchase)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PurchaseSaves(benchmark::State& state) {
    if (!OpenShop() || !DataManager::Instance) {
        state.SkipWithError("the menu's shop could not be opened");
        return;
    }
    DataManager* store = DataManager::Instance.get();
    double wall = 0;
    for (auto _ : state) Timed(state, wall, [&] { benchmark::DoNotOptimize(store->Save()); });
    ReportWall(state, wall);
}
BENCHMARK(BM_PurchaseSaves)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MissionAnalytics(benchmark::State& state) {
    if (!StartRuntime() || !SceneManager::LoadSceneImmediate("Menu")) {
        state.SkipWithError("no runtime");
        return;
    }
    const bool firstTime = state.range(0) != 0;
    platform::AnalyticsOptions options;
    options.database = DataDir() / "analytics-bench.sqlite";
    auto service = std::make_unique<platform::AnalyticsClient>(options);
    Ostrel::Fire::Analytics::SetService(service.get());
    Ostrel::Fire::Analytics::Init();
    Ostrel::Core::MainThreadQueue::Init();
    GameObject* listener = GameObject::Create("MissionDataAnalytics");
    listener->AddComponent<MissionDataAnalytics>();
    MissionCurrentData::GetOrCreate()->current = 3;
    const std::string marker = MissionDataAnalyticsHelper::MarkerKey(3, MissionStep::complete);
    Ostrel::Core::MainThreadQueue* queue = Ostrel::Core::MainThreadQueue::Instance();
    double wall = 0;
    for (auto _ : state) {
        if (firstTime) PlayerPrefs::DeleteKey(marker);
        Timed(state, wall, [&] {
            GameManager::OnMissionCompleted.Invoke();
            while (Ostrel::Core::MainThreadQueue::PendingCount() > 0) queue->Update();
        });
    }
    ReportWall(state, wall);
    Destroy(listener);
    FrameLoop::Tick();
    service->Flush();
    Ostrel::Fire::Analytics::SetService(nullptr);
}
BENCHMARK(BM_MissionAnalytics)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
