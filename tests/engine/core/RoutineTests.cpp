/*
 * Runs coroutines, delayed calls and delegates against the frame loop and checks on which frame
 * each one continues. Host owns the routines: StartCoroutine runs a routine up to its first wait,
 * and later ticks resume it until it ends, is stopped, or loses its game object. Results come back
 * through the host's log, its call counter, or flags passed by pointer. Frames last 1/60 s, so
 * expected waits are given as frame counts. The delegate test needs no host and resets the runtime
 * itself.
 */
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Waking this component starts nothing; tests start its routines and read the order of events from
// log, and the number of invoked calls from calls.
struct Host : Component {
    std::vector<std::string> log;
    int calls = 0;
    void Tick() { ++calls; }
    // Logs before each wait, so n waits give n frame entries and then "done". Frames(2) logs
    // "frame 0" at once, the second entry on the first tick and "done" on the second.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame " + std::to_string(Time::frameCount()));
            co_await NextFrame{};
        }
        log.push_back("done");
    }
    Routine Child() {
        log.push_back("child start");
        co_await NextFrame{};
        log.push_back("child end");
    }
    Routine Parent() {
        log.push_back("parent start");
        co_await Child();
        log.push_back("parent end");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }
    Host* host = nullptr;
};

// Waits how many frames (at 60 fps) before `body` finishes.
template <typename MakeRoutine>
int FramesUntilDone(Host* host, MakeRoutine make) {
    // The wrapper sets the flag after the routine it awaits has ended. It takes make as a
    // parameter, so the coroutine's own frame holds the copy, and with it any captures, across the
    // waits. A routine that does not finish gives 1000, the cap of the loop.
    bool done = false;
    auto wrapper = [](MakeRoutine m, bool* flag) -> Routine {
        co_await m();
        *flag = true;
    };
    host->StartCoroutine(wrapper(make, &done));
    int frames = 0;
    while (!done && frames < 1000) { FrameLoop::Tick(); ++frames; }
    return frames;
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    host->StartCoroutine(host->Frames(2));
    EXPECT_EQ(host->log, (std::vector<std::string>{"frame 0"}));
    FrameLoop::Tick();
    FrameLoop::Tick();
    EXPECT_EQ(host->log.back(), "done");
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(RoutineTest, WaitKindsTable) {
    struct Case { const char* name; std::function<Routine()> make; int minFrames, maxFrames; };
    bool flag = false;
    std::vector<Case> cases = {
        {"seconds", [] () -> Routine { co_await WaitForSeconds{0.5f}; }, 30, 31},
        {"realtime", [] () -> Routine { co_await WaitForSecondsRealtime{0.25f}; }, 15, 16},
        {"until", [&flag] () -> Routine { co_await WaitUntil{[&flag] { return flag; }}; }, 5, 5},
        {"end of frame", [] () -> Routine { co_await WaitForEndOfFrame{}; }, 1, 1},
        {"fixed", [] () -> Routine { co_await WaitForFixedUpdate{}; }, 1, 2},
    };
    for (auto& c : cases) {
        // Cleared again for each case, although the "until" case alone reads it.
        flag = false;
        int frame = 0;
        bool done = false;
        auto wrapper = [](std::function<Routine()> m, bool* d) -> Routine { co_await m(); *d = true; };
        host->StartCoroutine(wrapper(c.make, &done));
        while (!done && frame < 200) {
            FrameLoop::Tick();
            ++frame;
            // Set after the fourth tick, so the condition is first seen true on the fifth, which
            // is the exact count that the "until" case asks for.
            if (frame == 4) flag = true;
        }
        EXPECT_GE(frame, c.minFrames) << c.name;
        EXPECT_LE(frame, c.maxFrames) << c.name;
    }
}

TEST_F(RoutineTest, GameTimeWaitsStopAtTimeScaleZeroRealTimeDoesNot) {
    // Half a second of frames passes below: plenty for the 0.1 s real-time wait, while the
    // game-time wait sees no time go by.
    Time::SetTimeScale(0.0f);
    bool scaled = false, real = false;
    auto s = [](bool* f) -> Routine { co_await WaitForSeconds{0.1f}; *f = true; };
    auto r = [](bool* f) -> Routine { co_await WaitForSecondsRealtime{0.1f}; *f = true; };
    host->StartCoroutine(s(&scaled));
    host->StartCoroutine(r(&real));
    FrameLoop::Step(30);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenItEnds) {
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent start", "child start"}));
    // One tick is enough for both entries: when the child ends, the parent goes on within the same
    // tick rather than a frame later.
    FrameLoop::Tick();
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, StopsWithOwnerDeactivationOrDestructionButNotComponentDisable) {
    CoroutineHandle h = host->StartCoroutine(host->Frames(100));
    host->SetEnabled(false);
    FrameLoop::Tick();
    EXPECT_TRUE(h.IsRunning());
    host->SetEnabled(true);
    // Deactivation stops the routine at once, with no tick needed, whereas disabling the component
    // above left it running.
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    host->gameObject()->SetActive(true);
    // The first routine ended with the deactivation, so a new one is needed to test destruction,
    // which takes effect at the end of the next tick.
    h = host->StartCoroutine(host->Frames(100));
    Destroy(host->gameObject());
    FrameLoop::Tick();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(CoroutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineFromInsideItself) {
    CoroutineHandle self;
    auto r = [](Host* h, CoroutineHandle* me) -> Routine {
        // This wait is needed: the routine runs to its first wait inside StartCoroutine, before
        // the returned handle has been assigned to self. By the next frame the pointer leads to a
        // valid handle.
        co_await NextFrame{};
        h->StopCoroutine(*me);
        h->log.push_back("after stop");  // runs until the next suspension point
        co_await NextFrame{};
        h->log.push_back("never");
    };
    self = host->StartCoroutine(r(host, &self));
    FrameLoop::Step(3);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "never"), 0);
}

TEST_F(RoutineTest, InvokeAndInvokeRepeating) {
    host->Invoke(&Host::Tick, 0.5f);
    EXPECT_TRUE(host->IsInvoking(&Host::Tick));
    // 0.5 s is 30 frames, so 29 are too few and two more are enough.
    FrameLoop::Step(29);
    EXPECT_EQ(host->calls, 0);
    FrameLoop::Step(2);
    EXPECT_EQ(host->calls, 1);
    host->InvokeRepeating(&Host::Tick, 0.0f, 0.25f);
    FrameLoop::Step(60);
    // One call from the earlier Invoke plus four from repeating every 0.25 s, or 15 frames, over
    // 60 frames. The call with no delay at the start may add one more, hence the tolerance.
    EXPECT_NEAR(host->calls, 1 + 4, 1);
    host->CancelInvoke(&Host::Tick);
    int calls = host->calls;
    FrameLoop::Step(60);
    EXPECT_EQ(host->calls, calls);
}

TEST(DelegateTest, IdentityByObjectAndOperationAndChangesDuringInvoke) {
    FrameLoop::ResetRuntime();
    struct Listener {
        int hits = 0;
        void Hit(int n) { hits += n; }
        void Other(int n) { hits -= n; }
    };
    Listener a, b;
    Delegate<int> d;
    d.Add(&a, &Listener::Hit);
    d.Add(&b, &Listener::Hit);
    d.Add(&a, &Listener::Other);
    // Removal matches object and method together: a keeps Other and b keeps Hit, so Invoke(2)
    // leaves a at -2 and b at 2.
    d.Remove(&a, &Listener::Hit);
    d.Invoke(2);
    EXPECT_EQ(a.hits, -2);
    EXPECT_EQ(b.hits, 2);
    // Declared before the lambda that captures it by reference; it holds the real id by the time
    // the delegate first calls that lambda.
    ListenerId id = 0;
    id = d.Add([&](int) { d.Remove(id); d.Remove(&b, &Listener::Hit); });
    // Handlers run in the order they were added, so b goes from 2 to 3 before the lambda removes
    // both itself and b. The second pass reaches neither.
    d.Invoke(1);  // b was already called before removal in this pass? No: b comes first
    EXPECT_EQ(b.hits, 3);
    d.Invoke(1);
    EXPECT_EQ(b.hits, 3);
    // Destroyed engine objects are skipped.
    struct Comp : Component { int n = 0; void Add(int v) { n += v; } };
    auto* c = GameObject::Create("c")->AddComponent<Comp>();
    Delegate<int> e;
    e.Add(c, &Comp::Add);
    // The delegate is not told of the destruction, so Invoke has to notice by itself that its
    // target is gone.
    DestroyImmediate(c->gameObject());
    e.Invoke(5);  // must not touch freed memory
    FrameLoop::ResetRuntime();
}

// Game time is kept exactly: a wait lasts the same whole number of frames at
// any point of a long game, and so does a delayed call.
TEST_F(RoutineTest, WaitsLastTheSameFramesHoweverLongTheGameHasRun) {
    struct Case { float seconds; int frames; };
    const Case cases[] = {{0.1f, 6}, {0.2f, 12}, {0.5f, 30}, {1.0f, 60}, {3.5f, 210}};
    for (int minutes : {0, 1, 10, 30}) {
        // The first frame of a run has no time of its own.
        const int targetFrame = minutes * 60 * 60 + 1;
        // Steps just the difference, because earlier rounds have used up frames themselves: the
        // waits take 2 * (6 + 12 + 30 + 60 + 210) = 636 and the delayed call 6 more.
        if (Time::frameCount() < targetFrame) FrameLoop::Step(targetFrame - Time::frameCount());
        EXPECT_NEAR(Time::timeAsDouble(), (Time::frameCount() - 1) / 60.0, 1e-6);
        for (const Case& c : cases) {
            const int frames = FramesUntilDone(host, [s = c.seconds]() -> Routine { co_await WaitForSeconds{s}; });
            EXPECT_EQ(frames, c.frames) << c.seconds << " s after " << Time::time() << " s";
            const int real = FramesUntilDone(host, [s = c.seconds]() -> Routine { co_await WaitForSecondsRealtime{s}; });
            EXPECT_EQ(real, c.frames) << c.seconds << " s of real time after " << Time::time() << " s";
        }
        // The counter runs on across the rounds, so the check compares with its value at this
        // point.
        const int before = host->calls;
        host->Invoke(&Host::Tick, 0.1f);
        FrameLoop::Step(5);
        EXPECT_EQ(host->calls, before) << "a call due in 0.1 s runs on the sixth frame, not the fifth";
        FrameLoop::Step(1);
        EXPECT_EQ(host->calls, before + 1);
    }
}

}  // namespace
