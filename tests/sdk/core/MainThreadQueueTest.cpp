/*
 * Drives the main-thread queue frame by frame. Actions enqueued from any thread wait in the queue,
 * and its component runs one of them per frame on the main thread. The same component turns
 * touches, mouse clicks, application pauses and scene changes into events and opens the console on
 * its key. The tests feed scripted input, advance the frame loop by hand and look at what ran or
 * which events were raised. Queue, events, input and configuration are static, so the fixture
 * clears them before and after its tests.
 */
#include "sdk/core/MainThreadQueue.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/ApplicationEvents.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/net/MainThreadDispatcher.h"
#include "sdk/core/CommandConsole.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/GameConfig.h"
#include "engine/storage/Resources.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Ostrel::Core;
using engine::FrameLoop;
using engine::ScriptedInput;

namespace {

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        engine::Input::Reset();
        engine::InputSystem::Install();
        EventSystem::Reset();
        MainThreadQueue::ClearForTests();
        // A default configuration in memory gives the per-frame console check something to read
        // without an asset file.
        GameConfig::SetInstance(GameConfig{});
    }
    void TearDown() override {
        CommandConsole::CloseConsole();
        FrameLoop::ResetRuntime();
        MainThreadQueue::ClearForTests();
        engine::MainThreadDispatcher::Clear();
        // The registered callbacks refer to this fixture and to locals of the tests, so they have
        // to go before the fixture is destroyed.
        EventSystem::Reset();
        GameConfig::ResetInstance();
        engine::Input::Reset();
    }

    // Counts raises of an event.
    int& Count(OstrelEvent event) {
        // A map does not move its elements when others are added, so the reference held by the
        // callback and by the caller stays valid after further Count calls.
        int& n = counts[static_cast<int>(event)];
        EventSystem::RegisterEventListener(event, EventCallback::Bind(this, ToString(event), [&n](const EventArgs*) { ++n; }));
        return n;
    }
    std::map<int, int> counts;
};

TEST_F(MainThreadQueueTest, OneActionPerFrameInOrder) {
    std::vector<std::pair<int, int>> ran;  // (action, frame)
    for (int i = 0; i < 3; ++i)
        MainThreadQueue::Enqueue([i, &ran] { ran.emplace_back(i, engine::Time::frameCount()); });
    ASSERT_TRUE(MainThreadQueue::instance);  // the first use made the component
    EXPECT_EQ(MainThreadQueue::instance->gameObject()->name(), "MainThreadQueue");
    EXPECT_EQ(MainThreadQueue::PendingCount(), 3u);

    FrameLoop::Step(3);
    ASSERT_EQ(ran.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)].first, i);
    // Three pending actions take three consecutive frames; they are not run together in one.
    EXPECT_EQ(ran[1].second, ran[0].second + 1);
    EXPECT_EQ(ran[2].second, ran[1].second + 1);
}

TEST_F(MainThreadQueueTest, FailingActionIsLoggedAndTheNextRunsNextFrame) {
    bool second = false;
    MainThreadQueue::Enqueue([] { throw std::runtime_error("service callback broke"); });
    MainThreadQueue::Enqueue([&second] { second = true; });
    engine::LogCapture capture;
    FrameLoop::Tick();
    EXPECT_TRUE(capture.Contains("service callback broke", engine::LogLevel::Error));
    // The failed action used up its frame, so the second has to wait for the next tick.
    EXPECT_FALSE(second);
    FrameLoop::Tick();
    EXPECT_TRUE(second);
}

TEST_F(MainThreadQueueTest, EnqueueFromManyThreadsLosesNothingAndKeepsEachThreadsOrder) {
    MainThreadQueue::Init();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    // One list per producer. The actions run on the main thread while it ticks, so the lists need
    // no lock.
    std::vector<std::vector<int>> seen(kThreads);
    // Holds the producers back until all of them exist, so that their calls really overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([t, &seen, &go] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) MainThreadQueue::Enqueue([t, i, &seen] { seen[static_cast<size_t>(t)].push_back(i); });
        });
    go = true;
    // The main thread takes while the producers append.
    int frames = 0;
    // An empty queue does not mean that the producers are done, so the loop runs for at least 4 *
    // 250 = 1000 frames, one for each action. The break below ends it after 4001 frames if the
    // queue does not drain.
    while (MainThreadQueue::PendingCount() > 0 || frames < kThreads * kPerThread) {
        FrameLoop::Tick();
        if (++frames > 4 * kThreads * kPerThread) break;
    }
    // Joining comes first: only after it is the pending count final, and one frame for each
    // remaining action then empties the queue.
    for (auto& p : producers) p.join();
    FrameLoop::Step(static_cast<int>(MainThreadQueue::PendingCount()));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[static_cast<size_t>(t)].size(), static_cast<size_t>(kPerThread)) << t;
        // Order is promised within one thread only; how the threads mix is left open.
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(seen[static_cast<size_t>(t)][static_cast<size_t>(i)], i);
    }
}

TEST_F(MainThreadQueueTest, FirstUseFromAnotherThreadMakesTheComponentOnTheMainThread) {
    // The dispatcher carries the creation of the component over to the main thread, so it has to
    // be installed before the first Enqueue.
    engine::MainThreadDispatcher::Install();
    bool ran = false;
    // The join makes sure that Enqueue has returned. The component must still be missing then,
    // because it may not be made on the calling thread.
    std::thread([&ran] { MainThreadQueue::Enqueue([&ran] { ran = true; }); }).join();
    EXPECT_FALSE(MainThreadQueue::instance);
    FrameLoop::Tick();  // the dispatcher makes it in the Input stage; it takes its first action this frame
    ASSERT_TRUE(MainThreadQueue::instance);
    FrameLoop::Tick();
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadQueueTest, ScheduleRunsInRealTimeAndNeedsTheComponent) {
    bool early = false;
    MainThreadQueue::Schedule(0.1f, [&early] { early = true; });  // no component yet: dropped
    MainThreadQueue::Init();
    FrameLoop::Step(30);
    EXPECT_FALSE(early);

    // With the time scale at zero, game time stands still, so the action can run only if the delay
    // is measured in real time.
    engine::Time::SetTimeScale(0.0f);
    const float start = engine::Time::realtimeSinceStartup();
    // A negative value marks an action that has not run yet.
    float ranAt = -1.0f;
    MainThreadQueue::Schedule(2.0f, [&ranAt] { ranAt = engine::Time::realtimeSinceStartup(); });
    FrameLoop::Step(150);
    ASSERT_GE(ranAt, 0.0f);
    // The action runs on a frame, so it can come slightly after the two seconds; the tolerance
    // allows for that.
    EXPECT_NEAR(ranAt - start, 2.0f, 0.05f);
}

TEST_F(MainThreadQueueTest, TouchesRaiseOneStartAndOneEnd) {
    MainThreadQueue::Init();
    int& starts = Count(OstrelEvent::OnTouchStart);
    int& ends = Count(OstrelEvent::OnTouchEnd);
    ScriptedInput::BeginTouch(1, {10, 10});
    FrameLoop::Step(3);
    ScriptedInput::BeginTouch(2, {50, 50});  // a second finger raises nothing
    FrameLoop::Step(2);
    // The first finger leaves while the second is still down, so the touch has not ended. The end
    // is raised when the last finger lifts.
    ScriptedInput::EndTouch(1);
    FrameLoop::Step(2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 0);
    ScriptedInput::EndTouch(2);
    FrameLoop::Step(3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(MainThreadQueueTest, MouseButtonRaisesClickStartAndEnd) {
    MainThreadQueue::Init();
    int& starts = Count(OstrelEvent::OnClickStart);
    int& ends = Count(OstrelEvent::OnClickEnd);
    ScriptedInput::PressMouseButton(0);
    FrameLoop::Step(2);
    ScriptedInput::ReleaseMouseButton(0);
    FrameLoop::Step(2);
    ScriptedInput::PressMouseButton(1);  // only the primary button counts
    FrameLoop::Step(2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(MainThreadQueueTest, AppPauseAndSceneChangeBecomeEvents) {
    MainThreadQueue::Init();
    std::vector<bool> pauses;
    EventSystem::RegisterEventListener(OstrelEvent::OnAppPause, EventCallback::Bind(this, "pause", [&](const EventArgs* a) {
                                           // The arguments arrive as the base type, so the cast is
                                           // checked before the field is read.
                                           if (auto* p = EventArgsAs<OnAppPauseEventArgs>(a)) pauses.push_back(p->nowPaused);
                                       }));
    FrameLoop::SendApplicationPause(true);
    FrameLoop::SendApplicationPause(false);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    std::string next;
    EventSystem::RegisterEventListener(OstrelEvent::OnSceneChanged, EventCallback::Bind(this, "scene", [&](const EventArgs* a) {
                                           if (auto* s = EventArgsAs<OnSceneChangedEventArgs>(a); s && s->nextScene)
                                               next = s->nextScene->name();
                                       }));
    // The scene needs a registered builder to be loaded by name; an empty one is enough here.
    engine::SceneManager::RegisterSceneBuilder("QueueTestScene", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("QueueTestScene");
    // The scene change is looked for after a frame has passed.
    FrameLoop::Tick();
    EXPECT_EQ(next, "QueueTestScene");
    EXPECT_TRUE(MainThreadQueue::instance);  // survives the load
}

TEST_F(MainThreadQueueTest, ConsoleKeyOpensTheConsoleOnce) {
    MainThreadQueue::Init();
    ScriptedInput::PressKey(engine::KeyCode::BackQuote);
    FrameLoop::Tick();
    ASSERT_TRUE(CommandConsole::IsOpen());
    engine::GameObject* console = CommandConsole::consoleCanvasObject.get();
    ScriptedInput::ReleaseKey(engine::KeyCode::BackQuote);
    FrameLoop::Tick();
    ScriptedInput::PressKey(engine::KeyCode::BackQuote);
    FrameLoop::Tick();
    // The same object after a second press means that the open console was neither closed nor
    // built anew.
    EXPECT_EQ(CommandConsole::consoleCanvasObject.get(), console);
}

TEST_F(MainThreadQueueTest, MissingConfigurationFailsOnlyTheConsoleStep) {
    // SetUp stored a configuration. Dropping it and pointing the asset root at an empty directory
    // makes the next access fail.
    GameConfig::ResetInstance();
    const auto emptyRoot = std::filesystem::temp_directory_path() / ("sdkcore-no-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(emptyRoot / "Resources");
    engine::Resources::SetAssetsRoot(emptyRoot);
    MainThreadQueue::Init();
    int& starts = Count(OstrelEvent::OnClickStart);
    bool ran = false;
    MainThreadQueue::Enqueue([&ran] { ran = true; });
    ScriptedInput::PressMouseButton(0);
    engine::LogCapture capture;
    FrameLoop::Tick();
    // The queued action and the click event still happen in the frame in which the configuration
    // cannot be loaded, so that failure stays within the console check and is only logged.
    EXPECT_TRUE(ran);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(capture.Contains("Failed to load GameConfig", engine::LogLevel::Error));
    // The root is set back before the directory goes, since TearDown does not touch it.
    engine::Resources::SetAssetsRoot({});
    std::filesystem::remove_all(emptyRoot);
}

}  // namespace
