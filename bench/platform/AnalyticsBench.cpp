#include "platform/analytics/AnalyticsClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

// Events from logging on the main thread to rows committed in SQLite.
void BM_AnalyticsLogEventIntoSqlite(benchmark::State& state) {
    const auto dir = BenchFolder();
    {
        platform::AnalyticsClient analytics(Options(dir));
        const int batch = static_cast<int>(state.range(0));
        for (auto _ : state) {
            for (int i = 0; i < batch; ++i)
                analytics.LogEvent("Mission_05", {{"unique", "complete"}, {"step", "complete"}, {"n", i}});
            analytics.Flush(std::chrono::seconds(60));
        }
        state.SetItemsProcessed(state.iterations() * batch);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsLogEventIntoSqlite)->Arg(10000)->Unit(benchmark::kMillisecond);

// What one LogEvent costs the frame that calls it, and the worst call seen
// while the writer thread commits in the background.
void BM_AnalyticsLogEventCall(benchmark::State& state) {
    const auto dir = BenchFolder();
    {
        platform::AnalyticsClient analytics(Options(dir));
        double worstUs = 0;
        int64_t over100us = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            analytics.LogEvent("scene_loaded", "sceneName", "Game");
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            worstUs = std::max(worstUs, us);
            over100us += us > 100;
        }
        state.counters["worst_us"] = worstUs;
        state.counters["calls_over_100us"] = static_cast<double>(over100us);
        analytics.Flush(std::chrono::seconds(60));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsLogEventCall);

}  // namespace
