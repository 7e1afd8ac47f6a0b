/*
 * Measures single-key writes, writes followed by a save, and reads on a key-value store kept in a
 * temporary folder. Each benchmark opens its own store in an inner scope, so the store is
 * destroyed before its folder is removed.
 */
#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

// The process id in the name keeps two runs at the same time from sharing a folder.
std::filesystem::path BenchDir() {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-storage-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// One key change as the game makes it (written through at once).
void BM_KeyValueWrite(benchmark::State& state) {
    auto dir = BenchDir();
    {
        engine::KeyValueStore store(dir / "prefs.sqlite");
        int i = 0;
        // Counting up makes each write a real change of value.
        for (auto _ : state) store.SetInt("PlayerMoneyAmount", ++i);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeyValueWrite);

// A change followed by an explicit Save (flushed to disk), as after a loading screen.
void BM_KeyValueWriteAndSave(benchmark::State& state) {
    auto dir = BenchDir();
    {
        engine::KeyValueStore store(dir / "prefs.sqlite");
        // Filled before timing starts, so the saves run on a store of 200 other keys.
        for (int k = 0; k < 200; ++k) store.SetString("key" + std::to_string(k), "value");
        int i = 0;
        for (auto _ : state) {
            store.SetInt("LoadingScreenIndex", ++i);
            benchmark::DoNotOptimize(store.Save());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeyValueWriteAndSave);

void BM_KeyValueRead(benchmark::State& state) {
    auto dir = BenchDir();
    {
        engine::KeyValueStore store(dir / "prefs.sqlite");
        store.SetFloat("MusicVolume", -5.0f);
        for (auto _ : state) benchmark::DoNotOptimize(store.GetFloat("MusicVolume"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeyValueRead);

}  // namespace
