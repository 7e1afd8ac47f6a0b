#include "engine/core/Debug.h"
#include "platform/remoteconfig/LocalFileConfigBackend.h"
#include "platform/remoteconfig/RemoteConfigClient.h"
#include "sdk/services/RemoteSettingsRegistry.h"
#include "sdk/services/ServicesTypes.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

// 100 remote keys: the blocks' own objects plus plain values, as a full console holds.
std::filesystem::path WriteDocument() {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-rc-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    nlohmann::json doc;
    doc["TestRemoteConfig"] = {{"testValue", 5}};
    doc["GpgSettings"] = {{"gpg_enabled", true}};
    doc["AnalyticsSettings"] = {{"scene", true}, {"autoLogSceneBlackList", {"Menu", "Splash"}}};
    doc["maximum_level_to_analyze"] = "10";
    doc["mission_funnel_step_from"] = "3";
    doc["mission_funnel_step_to"] = "6";
    for (int i = 0; doc.size() < 100; ++i) doc["Mission" + std::to_string(i)] = R"({"moneyReward": 7000})";
    std::ofstream(dir / "remote_config.json") << doc.dump();
    return dir;
}

// The shipped settings folder also holds the game's and the notifications layer's
// blocks, whose types this layer does not know: they are skipped, and saying so on
// every run would only bury the figures.
std::vector<std::shared_ptr<Ostrel::Fire::RemoteSettingsBase>> LoadSdkBlocks() {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    auto blocks = Ostrel::Fire::RemoteSettingsRegistry::LoadAllFromResources();
    engine::Debug::SetConsoleLevel(engine::LogLevel::Info);
    return blocks;
}

void Wait(const std::atomic<bool>& flag) {
    while (!flag.load()) std::this_thread::yield();
}

// Fetch (file read + parse) and activation on the service thread, then Setup of
// every block on the calling thread: the whole round.
void BM_FetchActivateSetupAllBlocks(benchmark::State& state) {
    Ostrel::Fire::RegisterServicesSettingsTypes();
    const auto dir = WriteDocument();
    platform::RemoteConfigClient client(std::make_unique<platform::LocalFileConfigBackend>(dir / "remote_config.json"));
    Ostrel::Fire::RemoteSettingsBase::SetService(&client);
    auto blocks = LoadSdkBlocks();
    for (auto& b : blocks) b->Init();
    for (auto _ : state) {
        std::atomic<bool> fetched{false}, activated{false};
        client.FetchAsync(std::chrono::seconds(0), [&] { fetched = true; });
        client.ActivateAsync([&](bool) { activated = true; });
        Wait(fetched);
        Wait(activated);
        for (auto& b : blocks) {
            try {
                b->Setup();
            } catch (const std::exception&) {
            }
        }
    }
    state.counters["blocks"] = static_cast<double>(blocks.size());
    Ostrel::Fire::RemoteSettingsBase::SetService(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FetchActivateSetupAllBlocks)->Unit(benchmark::kMicrosecond);

// The main-thread share: Setup of every block after an activation.
void BM_SetupAllBlocks(benchmark::State& state) {
    Ostrel::Fire::RegisterServicesSettingsTypes();
    const auto dir = WriteDocument();
    platform::RemoteConfigClient client(std::make_unique<platform::LocalFileConfigBackend>(dir / "remote_config.json"));
    Ostrel::Fire::RemoteSettingsBase::SetService(&client);
    std::atomic<bool> activated{false};
    client.FetchAsync(std::chrono::seconds(0), {});
    client.ActivateAsync([&](bool) { activated = true; });
    Wait(activated);
    auto blocks = LoadSdkBlocks();
    for (auto& b : blocks) b->Init();
    for (auto _ : state)
        for (auto& b : blocks) {
            try {
                b->Setup();
            } catch (const std::exception&) {
            }
        }
    Ostrel::Fire::RemoteSettingsBase::SetService(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SetupAllBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
