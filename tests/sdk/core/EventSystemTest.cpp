/*
 * Exercises the static event registry: callbacks are registered under an event name or enumeration
 * value, called by a raise, and removed by an equal callback. Listener objects append their ids to
 * one log held by the fixture, so a test reads off both who was called and in what order. Hooks
 * inside those listeners change the registry or raise again in the middle of a raise, which shows
 * that changes to an event in progress are queued until it ends. The fixture resets the registry
 * around its tests, because registrations would otherwise outlive the local listeners they point
 * to. Separate tests cover the enumeration's names and the argument records.
 */
#include "sdk/core/EventSystem.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Ostrel::Core;

namespace {

// Listeners that write what happened into one shared log.
struct Listener {
    std::string id;
    // Points to a log owned elsewhere, which must outlive the listener.
    std::vector<std::string>* log;
    // Runs inside the raise, which lets a test register, remove, raise or throw while the event is
    // in progress.
    std::function<void(Listener&)> onCall;
    // The raised pointer itself, not a copy, so it may be read only while the raiser's argument
    // object is alive.
    const EventArgs* lastArgs = nullptr;

    // The id is logged before the hook runs, so a listener that throws still appears in the log.
    void Handle(const EventArgs* args) {
        lastArgs = args;
        log->push_back(id);
        if (onCall) onCall(*this);
    }
    // A second operation with the same signature, used to show that one object can be registered
    // with two different callbacks.
    void Other(const EventArgs*) { log->push_back(id + ".other"); }
};

// A free function has no object to hold a count, so the count is global and SetUp sets it back to
// zero.
int g_freeCalls = 0;
void FreeListener(const EventArgs*) { ++g_freeCalls; }

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT, because a test that starts with listeners left from an earlier one would
        // prove nothing.
        ASSERT_TRUE(EventSystem::Reset());
        g_freeCalls = 0;
    }
    void TearDown() override { EventSystem::Reset(); }

    // Three values fill the members in declaration order; lastArgs keeps its null default.
    Listener Make(std::string id) { return Listener{std::move(id), &log, {}}; }

    std::vector<std::string> log;
};

// A callback is identified by its object together with its operation. Registering an equal one is
// refused with false, while a change in either half makes a new callback.
TEST_F(EventSystemTest, SameOperationOfSameObjectRegistersOnce) {
    Listener a = Make("a");
    EXPECT_TRUE(EventSystem::RegisterEventListener("Ping", EventCallback(&a, &Listener::Handle)));
    EXPECT_FALSE(EventSystem::RegisterEventListener("Ping", EventCallback(&a, &Listener::Handle)));
    // Another operation of the same object, or the same operation of another object, is another callback.
    Listener b = Make("b");
    EXPECT_TRUE(EventSystem::RegisterEventListener("Ping", EventCallback(&a, &Listener::Other)));
    EXPECT_TRUE(EventSystem::RegisterEventListener("Ping", EventCallback(&b, &Listener::Handle)));
    EventSystem::CallEvent("Ping");
    // Listeners run in the order of registration, and the refused duplicate leaves no second "a".
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a.other", "b"}));
}

// Removal compares callbacks by value, so the caller need not keep the object it registered. This
// holds for member functions, free functions and bound callables.
TEST_F(EventSystemTest, FreshlyMadeCallbackRemovesTheRegisteredOne) {
    Listener a = Make("a");
    ASSERT_TRUE(EventSystem::RegisterEventListener("Ping", EventCallback(&a, &Listener::Handle)));
    ASSERT_TRUE(EventSystem::RegisterEventListener("Ping", &FreeListener));
    auto lambda = [this](const EventArgs*) { log.push_back("bound"); };
    // A lambda offers nothing to compare, so the target and the name given to Bind act as its
    // identity. That is why a second Bind with the same pair counts as a duplicate.
    ASSERT_TRUE(EventSystem::RegisterEventListener("Ping", EventCallback::Bind(&a, "Bound", lambda)));
    EXPECT_FALSE(EventSystem::RegisterEventListener("Ping", EventCallback::Bind(&a, "Bound", lambda)));

    EXPECT_TRUE(EventSystem::UnRegisterEventListener("Ping", EventCallback(&a, &Listener::Handle)));
    EXPECT_TRUE(EventSystem::UnRegisterEventListener("Ping", EventCallback(&FreeListener)));
    EXPECT_TRUE(EventSystem::UnRegisterEventListener("Ping", EventCallback::Bind(&a, "Bound", lambda)));
    // The callback is already gone, so removing it again reports false.
    EXPECT_FALSE(EventSystem::UnRegisterEventListener("Ping", EventCallback(&a, &Listener::Handle)));
    EventSystem::CallEvent("Ping");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(g_freeCalls, 0);
}

TEST_F(EventSystemTest, ShouldRegisterFalseOnlyMattersForUnknownEvents) {
    Listener a = Make("a");
    // The last argument says whether an unknown event may be created. With false the listener is
    // refused and the event stays unknown.
    EXPECT_FALSE(EventSystem::RegisterEventListener("Unknown", EventCallback(&a, &Listener::Handle), false));
    EXPECT_FALSE(EventSystem::IsEventRegistered("Unknown"));

    EXPECT_TRUE(EventSystem::RegisterEvent("Known"));
    EXPECT_FALSE(EventSystem::RegisterEvent("Known"));
    // Once the event is known the flag makes no difference: the first registration succeeds and
    // the duplicate is refused as usual.
    EXPECT_TRUE(EventSystem::RegisterEventListener("Known", EventCallback(&a, &Listener::Handle), false));
    EXPECT_FALSE(EventSystem::RegisterEventListener("Known", EventCallback(&a, &Listener::Handle), false));
    EventSystem::CallEvent("Known");
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(EventSystemTest, SelfRemovalTakesEffectAfterTheRaise) {
    Listener a = Make("a");
    Listener b = Make("b");
    a.onCall = [](Listener& self) {
        // Removal during the raise answers true at once but is only queued, which is why one
        // deferred action is counted.
        EXPECT_TRUE(EventSystem::UnRegisterEventListener("Ping", EventCallback(&self, &Listener::Handle)));
        EXPECT_EQ(EventSystem::DeferredActionCount("Ping"), 1u);
    };
    EventSystem::RegisterEventListener("Ping", EventCallback(&a, &Listener::Handle));
    EventSystem::RegisterEventListener("Ping", EventCallback(&b, &Listener::Handle));
    EventSystem::CallEvent("Ping");
    // The running raise still reaches "b", so removing an earlier listener does not make the loop
    // skip the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Outside a raise there is no count at all, rather than a count of zero.
    EXPECT_FALSE(EventSystem::DeferredActionCount("Ping").has_value());
    EXPECT_FALSE(EventSystem::IsEventInProgress("Ping"));
    log.clear();
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(log, std::vector<std::string>{"b"});
}

TEST_F(EventSystemTest, ListenerAddedDuringRaiseIsCalledFromTheNextRaise) {
    Listener a = Make("a");
    Listener late = Make("late");
    a.onCall = [&late](Listener&) {
        EXPECT_TRUE(EventSystem::IsEventInProgress("Ping"));
        // The registration is queued while "Ping" is in progress, so "late" is missing from the
        // first log.
        EventSystem::RegisterEventListener("Ping", EventCallback(&late, &Listener::Handle));
    };
    EventSystem::RegisterEventListener("Ping", EventCallback(&a, &Listener::Handle));
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    log.clear();
    // Without this the second raise would queue another addition of "late".
    a.onCall = nullptr;
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

// The duplicate check looks at the live list, and queued additions are not in it yet. Both calls
// therefore return true, and both entries are added when the raise ends, so the next raise calls
// "twice" two times.
TEST_F(EventSystemTest, TwoQueuedAdditionsOfOneCallbackBothTakeEffect) {
    Listener a = Make("a");
    Listener twice = Make("twice");
    a.onCall = [&twice](Listener&) {
        EXPECT_TRUE(EventSystem::RegisterEventListener("Ping", EventCallback(&twice, &Listener::Handle)));
        EXPECT_TRUE(EventSystem::RegisterEventListener("Ping", EventCallback(&twice, &Listener::Handle)));
    };
    EventSystem::RegisterEventListener("Ping", EventCallback(&a, &Listener::Handle));
    EventSystem::CallEvent("Ping");
    a.onCall = nullptr;
    log.clear();
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "twice", "twice"}));
    // The duplicate test of a later registration sees the live list again.
    EXPECT_FALSE(EventSystem::RegisterEventListener("Ping", EventCallback(&twice, &Listener::Handle)));
}

TEST_F(EventSystemTest, EnumerationAndStringFormsReachTheSameEvent) {
    Listener byName = Make("byName");
    Listener byValue = Make("byValue");
    EventSystem::RegisterEventListener("OnAppPause", EventCallback(&byName, &Listener::Handle));
    // 54 is the number of OnAppPause, so a listener added by value lands in the same list as the
    // one added by name.
    EventSystem::RegisterEventListener(static_cast<OstrelEvent>(54), EventCallback(&byValue, &Listener::Handle));
    EXPECT_EQ(EventSystem::ListenerCount("OnAppPause"), 2u);

    const OnAppPauseEventArgs paused(true);
    // The enumeration form takes the arguments by reference and the string form by pointer. Two
    // raises to two listeners give four log entries.
    EventSystem::CallEvent(OstrelEvent::OnAppPause, paused);
    EventSystem::CallEvent("OnAppPause", &paused);
    EXPECT_EQ(log, (std::vector<std::string>{"byName", "byValue", "byName", "byValue"}));
    // EventArgsAs checks the record's type: the matching type gives the record, and another type
    // gives null instead of a wrong cast. Reading lastArgs is valid here because paused is still
    // in scope.
    const auto* seen = EventArgsAs<OnAppPauseEventArgs>(byValue.lastArgs);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->nowPaused);
    EXPECT_EQ(EventArgsAs<OnLevelEndEventArgs>(byValue.lastArgs), nullptr);

    EXPECT_TRUE(EventSystem::UnRegisterEventListener(OstrelEvent::OnAppPause, EventCallback(&byName, &Listener::Handle)));
    EXPECT_TRUE(EventSystem::HasEventListeners("OnAppPause"));
    EXPECT_TRUE(EventSystem::IsEventRegistered(OstrelEvent::OnAppPause));
}

// Raising an unknown event is no error and does not register it either. A known event without
// listeners also ends cleanly, with no raise left in progress.
TEST_F(EventSystemTest, RaisingWithoutListenersDoesNothing) {
    EventSystem::CallEvent("NeverRegistered");
    EventSystem::CallEvent(OstrelEvent::OnTouchEnd);
    EXPECT_FALSE(EventSystem::IsEventRegistered("NeverRegistered"));
    EXPECT_FALSE(EventSystem::IsEventRegistered(OstrelEvent::OnTouchEnd));
    EXPECT_FALSE(EventSystem::UnRegisterEventListener("NeverRegistered", EventCallback(&FreeListener)));

    EventSystem::RegisterEvent("Empty");
    EventSystem::CallEvent("Empty");
    EXPECT_FALSE(EventSystem::HasEventListeners("Empty"));
    EXPECT_FALSE(EventSystem::IsEventInProgress("Empty"));
}

TEST_F(EventSystemTest, EventStaysRegisteredWhenItsLastListenerGoes) {
    EventSystem::RegisterEventListener("Ping", &FreeListener);
    EXPECT_TRUE(EventSystem::HasEventListeners("Ping"));
    EventSystem::UnRegisterEventListener("Ping", &FreeListener);
    EXPECT_TRUE(EventSystem::IsEventRegistered("Ping"));
    EXPECT_FALSE(EventSystem::HasEventListeners("Ping"));
    // False here means that the event is still known after its last listener left.
    EXPECT_FALSE(EventSystem::RegisterEvent("Ping"));
}

// An exception ends the raise at the listener that threw, so "third" is not called. It is logged
// with its message and the event's name, and the removal queued by "first" is still applied
// afterwards.
TEST_F(EventSystemTest, FailingListenerIsLoggedEndsTheRaiseAndQueuedChangesApply) {
    Listener first = Make("first");
    Listener second = Make("second");
    Listener third = Make("third");
    first.onCall = [](Listener& self) {
        EventSystem::UnRegisterEventListener("Ping", EventCallback(&self, &Listener::Handle));
    };
    second.onCall = [](Listener&) { throw std::runtime_error("boom"); };
    for (Listener* l : {&first, &second, &third})
        EventSystem::RegisterEventListener("Ping", EventCallback(l, &Listener::Handle));

    engine::LogCapture capture;
    EventSystem::CallEvent("Ping");  // never reaches the raiser
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(capture.Contains("boom", engine::LogLevel::Error));
    EXPECT_TRUE(capture.Contains("Ping", engine::LogLevel::Error));
    EXPECT_FALSE(EventSystem::IsEventInProgress("Ping"));

    second.onCall = nullptr;
    log.clear();
    EventSystem::CallEvent("Ping");
    // The second raise shows both effects: "first" is gone, and "third", skipped before, is still
    // registered.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "third"}));
}

TEST_F(EventSystemTest, NonStandardErrorsAreLoggedToo) {
    // An int does not derive from std::exception, so a handler for that type alone would let it
    // through to the raiser. The null target also shows that a bound callback needs no object.
    EventSystem::RegisterEventListener("Ping", EventCallback::Bind(static_cast<const void*>(nullptr), "thrower", [](const EventArgs*) { throw 42; }));
    engine::LogCapture capture;
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

// A nested raise of the same event throws EventSystemError before it calls a listener. Once the
// listener catches that, the outer raise goes on as normal: the log holds "outer" once, then
// "after".
TEST_F(EventSystemTest, RaisingAnEventFromItsOwnListenerFailsBeforeCallingAnyone) {
    Listener outer = Make("outer");
    Listener after = Make("after");
    bool innerFailed = false;
    outer.onCall = [&innerFailed](Listener&) {
        try {
            EventSystem::CallEvent("Ping");
        } catch (const EventSystemError&) {
            innerFailed = true;
        }
    };
    EventSystem::RegisterEventListener("Ping", EventCallback(&outer, &Listener::Handle));
    EventSystem::RegisterEventListener("Ping", EventCallback(&after, &Listener::Handle));
    EventSystem::CallEvent("Ping");
    EXPECT_TRUE(innerFailed);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "after"}));

    // Not handled by the listener: the outer raise ends as with any failing listener.
    outer.onCall = [](Listener&) { EventSystem::CallEvent("Ping"); };
    log.clear();
    engine::LogCapture capture;
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(log, std::vector<std::string>{"outer"});
    // The inner raise throws without logging, and the outer one logs the exception when it leaves
    // the listener, which makes one error in total.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_FALSE(EventSystem::IsEventInProgress("Ping"));
}

// Queuing applies per event. While "Ping" is in progress "Pong" is not, so a listener added to it
// takes effect at once and is called by the nested raise.
TEST_F(EventSystemTest, ListenersMayRaiseAndChangeOtherEvents) {
    Listener a = Make("a");
    Listener b = Make("b");
    a.onCall = [&b](Listener&) {
        EventSystem::RegisterEventListener("Pong", EventCallback(&b, &Listener::Handle));  // not in progress: at once
        EventSystem::CallEvent("Pong");
        EXPECT_TRUE(EventSystem::IsEventInProgress("Ping"));
    };
    EventSystem::RegisterEventListener("Ping", EventCallback(&a, &Listener::Handle));
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// A callback made from a shared_ptr owns a share of its target, so dropping the caller's pointer
// does not destroy the listener while it is registered.
TEST_F(EventSystemTest, SharedTargetsAreKeptAliveUntilRemoved) {
    auto shared = std::make_shared<Listener>(Make("shared"));
    std::weak_ptr<Listener> watch = shared;
    EventSystem::RegisterEventListener("Ping", EventCallback(shared, &Listener::Handle));
    shared.reset();
    ASSERT_FALSE(watch.expired());
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(log, std::vector<std::string>{"shared"});
    // The pointer from lock() and the callback made from it are temporaries that end with this
    // statement. The registry held the last other share, so the listener is destroyed by the time
    // of the next check.
    EXPECT_TRUE(EventSystem::UnRegisterEventListener("Ping", EventCallback(watch.lock(), &Listener::Handle)));
    EXPECT_TRUE(watch.expired());
}

class PingComponent : public engine::Component {
public:
    int calls = 0;
    void OnPing(const EventArgs*) { ++calls; }
};

TEST_F(EventSystemTest, DestroyedEngineObjectsAreSkippedAndDropped) {
    engine::GameObject* object = engine::GameObject::Create("Listener");
    auto* component = object->AddComponent<PingComponent>();
    EventSystem::RegisterEventListener("Ping", EventCallback(component, &PingComponent::OnPing));
    EventSystem::RegisterEventListener("Ping", &FreeListener);
    EventSystem::CallEvent("Ping");
    EXPECT_EQ(component->calls, 1);

    // The component goes with its object, while its callback is still registered. Touching it in
    // the next raise would use a destroyed object.
    engine::DestroyImmediate(object);
    EventSystem::CallEvent("Ping");
    // One call from each raise: the dead component is passed over without ending the raise.
    EXPECT_EQ(g_freeCalls, 2);
    // Two listeners were registered, and the raise dropped the one whose component is gone.
    EXPECT_EQ(EventSystem::ListenerCount("Ping"), 1u);
    engine::SceneManager::Reset();
}

struct BaseListener {
    virtual ~BaseListener() = default;
    // Has its own log, so an entry tells which version of the function ran.
    virtual void OnEvent(const EventArgs*) { log.push_back("base"); }
    std::vector<std::string> log;
};
struct DerivedListener : BaseListener {
    void OnEvent(const EventArgs*) override { log.push_back("derived"); }
};
struct Padding {
    virtual ~Padding() = default;
    // As the first base, this class moves the Listener part of MixedListener away from the start
    // of the object. The object's address and its Listener address therefore differ, and a
    // callback has to adjust between them.
    int filler[7] = {};
};
// The listener's class is a later base: its member pointer carries a this adjustment.
struct MixedListener : Padding, Listener {
    MixedListener(std::vector<std::string>* log) : Listener{"mixed", log, {}} {}
};

TEST_F(EventSystemTest, VirtualAndAdjustedMembersCallTheRightCode) {
    DerivedListener derived;
    // The member pointer names the base function, but the call goes through the virtual table, so
    // the log must say "derived".
    EventSystem::RegisterEventListener("Ping", EventCallback(&derived, &BaseListener::OnEvent));
    MixedListener mixed(&log);
    EventSystem::RegisterEventListener("Ping", EventCallback(&mixed, &Listener::Handle));
    using MixedMethod = void (MixedListener::*)(const EventArgs*);
    // The cast turns a pointer to a Listener member into one for MixedListener, which has to
    // record the offset of the Listener part. A call that ignored it would read the wrong memory
    // as id and log.
    const auto adjusted = EventCallback(&mixed, static_cast<MixedMethod>(&Listener::Handle));
    EventSystem::RegisterEventListener("Pong", adjusted);
    EventSystem::CallEvent("Ping");
    EventSystem::CallEvent("Pong");
    EXPECT_EQ(derived.log, std::vector<std::string>{"derived"});
    EXPECT_EQ(log, (std::vector<std::string>{"mixed", "mixed"}));
    EXPECT_TRUE(EventSystem::UnRegisterEventListener("Pong", adjusted));
    // The callback was registered through the MixedListener pointer and is removed through the
    // Listener pointer. Both name the same part of the same object, so they must compare equal.
    EXPECT_TRUE(EventSystem::UnRegisterEventListener("Ping", EventCallback(static_cast<Listener*>(&mixed), &Listener::Handle)));
    // The same holds for a virtual function named through the derived class instead of the base.
    EXPECT_TRUE(EventSystem::UnRegisterEventListener("Ping", EventCallback(&derived, &DerivedListener::OnEvent)));
    EXPECT_FALSE(EventSystem::HasEventListeners("Ping"));
}

// Reserved values have no name, and ToString gives their number as text instead, such as "26".
TEST(OstrelEventNames, EveryValueHasItsNameAndReservedValuesTheirNumber) {
    // Names are compared letter by letter as they stand, "Fech" included, since listeners can also
    // be registered under these strings.
    const std::vector<std::pair<int, std::string>> table = {
        {0, "AdvertisingShowBanner"},          {2, "AdvertisingShowRewardedVideo"},
        {9, "OnAdvertisingInterstitialLoadFailed"}, {17, "OnAdvertisingRewardedVideoAvailabilityChanged"},
        {25, "OnAdvertisingRewardedVideoClosed"}, {26, "26"},
        {27, "OnAdvertisingImpressionSuccess"}, {30, "OnRemoteConfigFechComplete"},
        {39, "GPGOpenLeaderboard"},            {45, "OnGPGLeaderboardUpdate"},
        {49, "OnVRStop"},                      {50, "50"},
        {52, "52"},                            {53, "OnSceneChanged"},
        {54, "OnAppPause"},                    {58, "OnClickEnd"},
    };
    for (const auto& [value, name] : table) EXPECT_EQ(ToString(static_cast<OstrelEvent>(value)), name) << value;

    int named = 0;
    for (int value = 0; value < kOstrelEventValueCount; ++value) {
        // Unlike ToString, OstrelEventName returns an empty string for a reserved value, which
        // lets the loop count the real names and check that each one parses back to its value.
        const std::string_view name = OstrelEventName(static_cast<OstrelEvent>(value));
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(ParseOstrelEvent(name), static_cast<OstrelEvent>(value)) << name;
    }
    EXPECT_EQ(named, 55);  // 59 values, four of them reserved
    // Parsing accepts neither numbers nor a different case.
    EXPECT_FALSE(ParseOstrelEvent("26").has_value());
    EXPECT_FALSE(ParseOstrelEvent("onAppPause").has_value());
}

TEST(EventArgsRecords, KeepTheirFieldsAndConvertLeaderboardScores) {
    // The score is stored as a double, which has 53 bits of precision. 9007199254740993 is 2^53 +
    // 1 and lies between two doubles, so it is rounded to 9007199254740992.
    const OnGPGLeaderboardUpdateEventArgs score("board", int64_t{9007199254740993});
    EXPECT_EQ(score.leaderboardValue, 9007199254740992.0);
    const ConsoleCommandParams params({"true", ""});
    EXPECT_EQ(params.m_parameters, (std::vector<std::string>{"true", ""}));
    const OnImpressionSuccessEventArgs impression("p", "s", "u", "f", "USD", std::nullopt, "n", 1.5);
    // A missing revenue stays absent and is not turned into zero.
    EXPECT_FALSE(impression.revenue.has_value());
    EXPECT_EQ(impression.lifeTimeRevenue, 1.5);
}

}  // namespace
