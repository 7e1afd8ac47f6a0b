#include "platform/analytics/AnalyticsClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-analytics-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

platform::AnalyticsOptions Options(const std::filesystem::path& dir) {
    platform::AnalyticsOptions o;
    o.database = dir / "analytics.sqlite";
    return o;
}

// Events from logging on the main thread to rows committed in SQLite. Each batch
// goes into a fresh store, so that no batch pays for trimming a full one.
void BM_AnalyticsLogEventIntoSqlite(benchmark::State& state) {
    const auto dir = BenchFolder();
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto analytics = std::make_unique<platform::AnalyticsClient>(Options(dir));
        state.ResumeTiming();
        for (int i = 0; i < batch; ++i)
            analytics->LogEvent("Mission_05", {{"unique", "complete"}, {"step", "complete"}, {"n", i}});
        analytics->Flush(std::chrono::seconds(60));
        state.PauseTiming();
        analytics.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsLogEventIntoSqlite)->Arg(10000)->Unit(benchmark::kMillisecond);

// What one LogEvent costs the frame that calls it, and the worst call seen
// while the writer thread commits in the background. A game logs a few events a
// frame; the benchmark logs millions, so it lets the writer catch up every
// kBurst calls (far below the in-memory limit) and starts a fresh store before
// the store's own limit would trim it, both outside the timing.
void BM_AnalyticsLogEventCall(benchmark::State& state) {
    constexpr int64_t kBurst = 5000;
    constexpr int64_t kPerStore = 50000;
    const auto dir = BenchFolder();
    auto analytics = std::make_unique<platform::AnalyticsClient>(Options(dir));
    double worstUs = 0;
    int64_t over100us = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        analytics->LogEvent("scene_loaded", "sceneName", "Game");
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        worstUs = std::max(worstUs, us);
        over100us += us > 100;
        if (++calls % kBurst == 0) {
            state.PauseTiming();
            analytics->Flush(std::chrono::seconds(60));
            if (calls % kPerStore == 0) {
                analytics.reset();
                std::filesystem::remove_all(dir);
                std::filesystem::create_directories(dir);
                analytics = std::make_unique<platform::AnalyticsClient>(Options(dir));
            }
            state.ResumeTiming();
        }
    }
    state.counters["worst_us"] = worstUs;
    state.counters["calls_over_100us"] = static_cast<double>(over100us);
    analytics->Flush(std::chrono::seconds(60));
    analytics.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsLogEventCall);

}  // namespace
