// Enqueue throughput while several service threads hand work over at once.
#include "sdk/core/MainThreadQueue.h"

#include <benchmark/benchmark.h>

using Ostrel::Core::MainThreadQueue;

namespace {

void BM_Enqueue(benchmark::State& state) {
    if (state.thread_index() == 0) {
        MainThreadQueue::Init();
        MainThreadQueue::ClearForTests();
    }
    int64_t sink = 0;
    for (auto _ : state) MainThreadQueue::Enqueue([&sink] { ++sink; });
    state.SetItemsProcessed(state.iterations());
}
// A fixed count per thread keeps the queue (never drained here) to a few MB.
BENCHMARK(BM_Enqueue)->Threads(1)->Threads(4)->Iterations(200000)->UseRealTime();

// Drops what the producers left after the run.
struct Cleanup {
    ~Cleanup() { MainThreadQueue::ClearForTests(); }
} g_cleanup;

}  // namespace
