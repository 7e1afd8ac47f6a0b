// Start-up of the data store with both save files present, and one save of both.
#include "game/DataManager.h"
#include "game/RegisterGameDataTypes.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

using namespace saltmarrow;

namespace {

struct BenchFolder {
    BenchFolder() {
        dir = std::filesystem::temp_directory_path() / ("saltmarrow-bench-game-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::DataFolder::SetDataDir(dir);
        engine::PlayerPrefs::Close();
        engine::Resources::SetFallbackAssetsRoot(std::filesystem::path(SALTMARROW_SOURCE_DIR) / "assets");
        engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
        RegisterGameDataTypes();
        // Save files as a player mid-way through the chain has them.
        engine::FrameLoop::ResetRuntime();
        DataManager* store = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        for (int id = 1; id <= 20; ++id) store->MissionsData->FindMission(id)->missionStatus = MissionStatus::completed;
        store->ShopData->buyItem(ItemType::M4);
        store->ShopData->buyItem(ItemType::jetpack);
        store->Save();
        engine::FrameLoop::ResetRuntime();
    }
    ~BenchFolder() {
        engine::FrameLoop::ResetRuntime();
        engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

// Awake of the store: atlases (sheets cached after the first run), both files read and merged.
void BM_DataStoreStartUp(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        DataManager* store = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        benchmark::DoNotOptimize(store->finishedMissionId);
        state.PauseTiming();
        engine::DestroyImmediate(store->gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataStoreStartUp)->Unit(benchmark::kMicrosecond);

// One Save: both files serialised and replaced atomically (write, flush, rename).
void BM_DataStoreSave(benchmark::State& state) {
    Folder();
    DataManager* store = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    for (auto _ : state) benchmark::DoNotOptimize(store->Save());
    engine::DestroyImmediate(store->gameObject());
}
BENCHMARK(BM_DataStoreSave)->Unit(benchmark::kMicrosecond);

}  // namespace
