// Cost of raising an event against the floor: a plain loop over callables.
#include "sdk/core/EventSystem.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

using namespace Ostrel::Core;

namespace {

struct Counter {
    int64_t hits = 0;
    // DoNotOptimize makes the compiler treat the count as used, so the increment is not removed
    // from the timed loops.
    void OnEvent(const EventArgs*) { benchmark::DoNotOptimize(++hits); }
};

// The callbacks hold pointers into this vector, so it is static and keeps its size until the next
// call. That call refills it and runs Reset before it registers the new listeners.
std::vector<Counter>& Listeners(int count) {
    static std::vector<Counter> counters;
    counters.assign(static_cast<size_t>(count), Counter{});
    EventSystem::Reset();
    for (Counter& c : counters) EventSystem::RegisterEventListener(OstrelEvent::OnTouchStart, EventCallback(&c, &Counter::OnEvent));
    return counters;
}

void BM_PlainLoopFloor(benchmark::State& state) {
    // Sized before the lambdas take references to its elements; growing it later would leave them
    // dangling.
    std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(const EventArgs*)>> calls;
    for (Counter& c : counters) calls.emplace_back([&c](const EventArgs* a) { c.OnEvent(a); });
    for (auto _ : state)
        for (const auto& call : calls) call(nullptr);
}
BENCHMARK(BM_PlainLoopFloor)->Arg(1)->Arg(3)->Arg(16);

void BM_CallEventByValue(benchmark::State& state) {
    Listeners(static_cast<int>(state.range(0)));
    for (auto _ : state) EventSystem::CallEvent(OstrelEvent::OnTouchStart);
}
BENCHMARK(BM_CallEventByValue)->Arg(1)->Arg(3)->Arg(16);

void BM_CallEventByName(benchmark::State& state) {
    Listeners(static_cast<int>(state.range(0)));
    // Same listeners and event as the by-value run, so the difference between the two is the cost
    // of passing the name.
    for (auto _ : state) EventSystem::CallEvent("OnTouchStart");
}
BENCHMARK(BM_CallEventByName)->Arg(1)->Arg(3)->Arg(16);

}  // namespace
