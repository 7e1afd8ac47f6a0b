/*
 * Checks how a worker thread orders delayed jobs, survives one that throws and can be deleted by
 * its own job, then how an event treats handlers that leave or throw during a raise. The ordering
 * and failure tests wait for the thread to go idle before they read results; the deletion test
 * polls a flag instead, as its thread object is gone by then.
 */
#include "platform/app/ServiceEvent.h"
#include "platform/app/ServiceThread.h"

#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace platform;

TEST(ServiceThread, RunsJobsByDueTimeThenPostingOrder) {
    ServiceThread thread("test");
    std::mutex m;
    std::vector<int> order;
    // v is copied because add's parameter no longer exists when the job runs.
    auto add = [&](int v) { return [&, v] { std::lock_guard l(m); order.push_back(v); }; };
    thread.Post(0.03f, add(3));
    thread.Post(0.0f, add(1));
    thread.Post(0.0f, add(2));
    thread.Post(-5.0f, add(0));  // bad delays count as now
    ASSERT_TRUE(thread.WaitUntilIdle());
    // The -5 job counts as due when posted, so it follows 1 and 2 instead of jumping ahead of
    // them.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3}));
}

TEST(ServiceThread, FailingJobIsLoggedAndTheThreadGoesOn) {
    engine::LogCapture capture;
    ServiceThread thread("flaky");
    std::atomic<bool> ran{false};
    thread.Post([] { throw std::runtime_error("boom"); });
    thread.Post([&] { ran = true; });
    ASSERT_TRUE(thread.WaitUntilIdle());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(capture.Contains("boom", engine::LogLevel::Error));
}

TEST(ServiceThread, DestroyedFromItsOwnJobEndsCleanly) {
    auto thread = std::make_unique<ServiceThread>("self");
    std::atomic<bool> done{false};
    ServiceThread* raw = thread.release();
    raw->Post(0.01f, [raw, &done] {
        delete raw;
        done = true;
    });
    // Waits at most 500 x 2 ms, about one second.
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(done);
}

TEST(ServiceEvent, HandlersCanUnsubscribeDuringARaiseAndThrowingOnesAreContained) {
    engine::LogCapture capture;
    ServiceEvent<int> event("test.event");
    std::vector<int> seen;
    // Declared ahead of the handler, which captures it by reference and reads the id only when
    // raised.
    SubscriptionId first = 0;
    first = event.Subscribe([&](int v) {
        seen.push_back(v);
        event.Unsubscribe(first);
    });
    event.Subscribe([](int) { throw std::runtime_error("handler broke"); });
    event.Subscribe([&](int v) { seen.push_back(v * 10); });
    event.Raise(1);
    event.Raise(2);
    // Raise(1) gives 1 and 10, Raise(2) only 20, since the first handler has left.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
    EXPECT_TRUE(capture.Contains("test.event", engine::LogLevel::Error));
}

namespace {
int g_calls = 0;
void CountCall() { ++g_calls; }
}  // namespace

TEST(ServiceEvent, FreeFunctionsAddTwiceAndRemoveOneAtATime) {
    ServiceEvent<> event;
    g_calls = 0;
    event.Add(&CountCall);
    event.Add(&CountCall);
    event.Raise();
    event.Remove(&CountCall);
    event.Raise();
    // Two registrations count 2, the one left after Remove counts 1 more.
    EXPECT_EQ(g_calls, 3);
}
