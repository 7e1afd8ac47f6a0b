// Order of state behaviour callbacks and of clip events.
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using animtest::H;
using Log = std::vector<std::string>;

namespace {

const char* kBehaviours = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "clips": [{"name": "Loop", "length": 1, "loop": true}, {"name": "Once", "length": 0.4}],
  "layers": [{"name": "Base Layer", "stateMachine": {
    "defaultState": "Idle",
    "states": [{"name": "Idle", "motion": "Loop", "behaviours": [{"type": "IdleB"}], "transitions": [
      {"destinationMachine": "Sub", "duration": 0.2, "conditions": [{"parameter": "Go"}]}]}],
    "stateMachines": [{"name": "Sub", "behaviours": [{"type": "SubB"}], "states": [
      {"name": "S1", "motion": "Once", "behaviours": [{"type": "S1B"}], "transitions": [
        {"exit": true, "exitTime": 1, "duration": 0.1}]}]}]
  }}]
})";

TEST(AnimatorCallbacks, EnterUpdateExitAndMachineCallbacksInOrder) {
    auto controller = animtest::Controller(kBehaviours);
    AnimatorPlayback p(controller);
    animtest::Recorder rec(*controller);
    p.SetListener(&rec);

    p.Update(0.1f);
    EXPECT_EQ(rec.log, (Log{"Enter:IdleB@Idle"}));  // no update in the update that entered it
    rec.log.clear();
    p.Update(0.1f);
    EXPECT_EQ(rec.log, (Log{"Update:IdleB@Idle"}));
    rec.log.clear();

    p.SetTrigger(H("Go"));
    p.Update(0.1f);  // the blend into the sub-machine starts: no updates while it runs
    EXPECT_EQ(rec.log, (Log{"MachineEnter:SubB@S1", "Enter:SubB@S1", "Enter:S1B@S1"}));
    rec.log.clear();
    p.Update(0.1f);
    EXPECT_TRUE(rec.log.empty());
    p.Update(0.1f);  // blend over
    EXPECT_EQ(rec.log, (Log{"Exit:IdleB@Idle", "Update:SubB@S1", "Update:S1B@S1"}));
    rec.log.clear();

    rec.recordUpdates = false;
    p.Update(0.1f);   // S1 at 0.75 of its 0.4 s
    p.Update(0.12f);  // crosses its exit time: leaves through the exit, back to the root entry
    EXPECT_EQ(rec.log, (Log{"Enter:IdleB@Idle"}));
    rec.log.clear();
    p.Update(0.1f);
    EXPECT_EQ(rec.log, (Log{"Exit:SubB@S1", "Exit:S1B@S1", "MachineExit:SubB@S1"}));
}

TEST(AnimatorCallbacks, PlayDeliversExitAndEnterWithTheNextUpdate) {
    auto controller = animtest::Controller(kBehaviours);
    AnimatorPlayback p(controller);
    animtest::Recorder rec(*controller);
    rec.recordUpdates = false;
    p.SetListener(&rec);
    p.Update(0.1f);
    rec.log.clear();
    ASSERT_TRUE(p.Play(H("S1")));
    EXPECT_TRUE(rec.log.empty());
    p.Update(0.1f);
    // Jumping straight to a state inside a machine does not pass its entry.
    EXPECT_EQ(rec.log, (Log{"Exit:IdleB@Idle", "Enter:SubB@S1", "Enter:S1B@S1"}));
}

TEST(AnimatorCallbacks, MoveCallbacksFollowEachEvaluation) {
    auto controller = animtest::Controller(kBehaviours);
    AnimatorPlayback p(controller);
    animtest::Recorder rec(*controller);
    rec.recordUpdates = false;
    rec.recordMoves = true;
    p.SetListener(&rec);
    p.Update(0.1f);
    EXPECT_EQ(rec.log, (Log{"Enter:IdleB@Idle", "Move:IdleB@Idle"}));
}

// A listener that acts from inside a callback, as game behaviours do.
class Reactor : public AnimatorPlaybackListener {
public:
    AnimatorPlayback* playback = nullptr;
    int enters = 0;
    void OnStateCallback(const StateCallbackArgs& a) override {
        if (a.kind != StateCallback::Enter) return;
        ++enters;
        if (a.state.IsName("Idle")) playback->Play(H("S1"));
    }
};

TEST(AnimatorCallbacks, CallbacksMayPlayOtherStates) {
    auto controller = animtest::Controller(kBehaviours);
    AnimatorPlayback p(controller);
    Reactor r;
    r.playback = &p;
    p.SetListener(&r);
    p.Update(0.1f);
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("S1"));
    EXPECT_EQ(r.enters, 3);  // Idle, then S1's two behaviours in the same delivery
}

const char* kEvents = R"({
  "parameters": [{"name": "FootFall", "type": "float"}],
  "clips": [
    {"name": "Walk", "length": 1, "loop": true,
     "parameters": [{"name": "FootFall", "interpolation": "linear", "keys": [[0, 0], [0.25, 1], [0.5, 0], [0.75, 1], [1, 0]]}],
     "events": [{"time": 0, "function": "Start"}, {"time": 0.3, "function": "PlayStep", "int": 1},
                {"time": 0.8, "function": "PlayStep", "int": 0}]},
    {"name": "Shot", "length": 0.5, "events": [{"time": 0.2, "function": "Shoot"}, {"time": 0.5, "function": "End"}]}
  ],
  "layers": [{"name": "Base Layer", "stateMachine": {"states": [
    {"name": "Walk", "motion": "Walk"}, {"name": "Shot", "motion": "Shot"}]}}]
})";

TEST(AnimatorEvents, FiredOncePerPassEvenWhenAFrameSkipsOverThem) {
    auto controller = animtest::Controller(kEvents);
    AnimatorPlayback p(controller);
    animtest::Recorder rec(*controller);
    p.SetListener(&rec);
    p.Update(0.1f);  // [0, 0.1]: the event at the very start fires on the first update
    EXPECT_EQ(rec.events, (Log{"Start"}));
    p.Update(0.1f);
    p.Update(0.1f);  // 0.3 reached exactly
    p.Update(0.1f);
    EXPECT_EQ(rec.events, (Log{"Start", "PlayStep(1)"}));
    rec.events.clear();
    p.Update(0.9f);  // 0.4 -> 1.3: skips over 0.8, the wrap and 0.3 of the next pass
    EXPECT_EQ(rec.events, (Log{"PlayStep(0)", "Start", "PlayStep(1)"}));
    rec.events.clear();
    p.Update(2.0f);  // two whole passes in one frame: each event once per pass
    EXPECT_EQ(rec.events, (Log{"PlayStep(0)", "Start", "PlayStep(1)", "PlayStep(0)", "Start", "PlayStep(1)"}));
}

TEST(AnimatorEvents, OneShotClipFiresItsEventsOnceAndTheEndEvent) {
    auto controller = animtest::Controller(kEvents);
    AnimatorPlayback p(controller);
    animtest::Recorder rec(*controller);
    p.SetListener(&rec);
    p.Play(H("Shot"));
    p.Update(0.3f);
    EXPECT_EQ(rec.events, (Log{"Shoot"}));
    p.Update(0.3f);  // past the end: the event at the clip's last instant fires
    p.Update(0.3f);
    p.Update(0.3f);
    EXPECT_EQ(rec.events, (Log{"Shoot", "End"}));
}

TEST(AnimatorEvents, FloatCurveDrivesItsParameter) {
    auto controller = animtest::Controller(kEvents);
    AnimatorPlayback p(controller);
    p.Update(0.125f);
    EXPECT_NEAR(p.GetFloat(H("FootFall")), 0.5f, 1e-5f);
    p.Update(0.125f);
    EXPECT_NEAR(p.GetFloat(H("FootFall")), 1.0f, 1e-5f);
    p.SetFloat(H("FootFall"), 7);  // the curve owns the value: the next update overwrites it
    p.Update(0.25f);
    EXPECT_NEAR(p.GetFloat(H("FootFall")), 0.0f, 1e-5f);
    // A state whose clip lacks the curve lets it fall back to the parameter's default.
    p.Play(H("Shot"));
    p.Update(0.1f);
    EXPECT_NEAR(p.GetFloat(H("FootFall")), 0.0f, 1e-5f);
}

}  // namespace
