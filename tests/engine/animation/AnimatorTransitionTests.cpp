// State machine evaluation: conditions, exit times, triggers, any-state
// transitions, sub-state machines, interruptions and the state records.
#include "AnimationTestSupport.h"

#include "engine/core/Debug.h"

#include <gtest/gtest.h>

using namespace engine;
using animtest::H;
using nlohmann::json;

namespace {

// Builds a one-layer controller in which A is the default state and owns the given transition,
// while B has none, so a playback that reaches B stays there. Both clips last 1 s and loop, which
// makes normalised time equal to elapsed seconds.
json TwoStates(const json& parameter, const json& transition) {
    // The braces follow nlohmann's rule: a list made up of pairs that each start with a string
    // becomes an object, and another list becomes an array. A lone parameter or transition
    // therefore needs its own braces to end up as a one-element array.
    return {{"parameters", {parameter}},
            {"clips", {animtest::Clip("A", 1, true), animtest::Clip("B", 1, true)}},
            {"layers",
             {{{"name", "Base Layer"},
               {"stateMachine",
                {{"defaultState", "A"},
                 {"states", {{{"name", "A"}, {"motion", "A"}, {"transitions", {transition}}}, {{"name", "B"}, {"motion", "B"}}}}}}}}}};
}

// Takes a json value already built in code; tests that write their controller as text go through
// animtest::Controller instead.
AnimatorControllerPtr FromJson(const json& j) { return AnimatorController::FromJson(j, "test", nullptr); }

// One row of the table: a parameter of the given type, a single condition on it, and whether that
// condition lets A go to B.
struct ConditionCase {
    // Used twice: as the parameter's type in the document and to pick the setter in the test body.
    const char* type;
    const char* mode;
    // Written as 0 in the rows for "if" and "ifNot", whose outcome follows the value alone.
    float threshold;
    // Held as a float for all parameter types. It is cast for int rows, and for bools and triggers
    // anything but 0 counts as set.
    float value;
    bool fires;
};

class ConditionTable : public ::testing::TestWithParam<ConditionCase> {};

// Runs each row on a controller and playback of its own, so no parameter value carries over from
// one row to the next. The outcome is read from the current state after a single update.
TEST_P(ConditionTable, DecidesTheTransition) {
    const ConditionCase c = GetParam();
    // With no exit time the condition alone decides, and with duration 0 there is no blend to wait
    // for: a transition that fires has already made B current when Update returns.
    auto controller = FromJson(TwoStates({{"name", "P"}, {"type", c.type}},
                                         {{"destination", "B"},
                                          {"duration", 0},
                                          {"conditions", {{{"parameter", "P"}, {"mode", c.mode}, {"threshold", c.threshold}}}}}));
    AnimatorPlayback p(controller);
    // Copied into a std::string so that the comparisons below look at the text; comparing the
    // const char* directly would compare addresses.
    const std::string type = c.type;
    // The setter has to match the declared type, because a mismatched one returns false and
    // changes nothing. A trigger row with value 0 sets nothing at all, which is the untouched
    // trigger case.
    if (type == "float") p.SetFloat(H("P"), c.value);
    else if (type == "int") p.SetInteger(H("P"), static_cast<int>(c.value));
    else if (type == "bool") p.SetBool(H("P"), c.value != 0);
    else if (c.value != 0) p.SetTrigger(H("P"));
    p.Update(0.1f);
    // The row is streamed into the message because the generated test names do not show which mode
    // and threshold failed.
    EXPECT_EQ(p.GetCurrentAnimatorStateInfo(0).IsName("B"), c.fires)
        << c.type << " " << c.mode << " " << c.threshold << " with " << c.value;
}

// Rows with the value equal to the threshold pin down the edges: 0.5 against 0.5 satisfies neither
// "greater" nor "less", so both comparisons are strict.
INSTANTIATE_TEST_SUITE_P(Modes, ConditionTable,
                         ::testing::Values(ConditionCase{"float", "greater", 0.5f, 0.6f, true},
                                           ConditionCase{"float", "greater", 0.5f, 0.5f, false},
                                           ConditionCase{"float", "less", 0.5f, 0.4f, true},
                                           ConditionCase{"float", "less", 0.5f, 0.5f, false},
                                           ConditionCase{"int", "equals", 3, 3, true},
                                           ConditionCase{"int", "equals", 3, 2, false},
                                           ConditionCase{"int", "notEqual", 3, 2, true},
                                           ConditionCase{"int", "notEqual", 3, 3, false},
                                           ConditionCase{"int", "greater", 1, 2, true},
                                           ConditionCase{"bool", "if", 0, 1, true},
                                           ConditionCase{"bool", "if", 0, 0, false},
                                           ConditionCase{"bool", "ifNot", 0, 0, true},
                                           ConditionCase{"bool", "ifNot", 0, 1, false},
                                           ConditionCase{"trigger", "if", 0, 1, true},
                                           ConditionCase{"trigger", "if", 0, 0, false}));

// Idle <-> Walk by speed, a one-shot Attack on a trigger, Hit from any state.
const char* kLocomotion = R"({
  "parameters": [
    {"name": "Speed", "type": "float"},
    {"name": "Attack", "type": "trigger"},
    {"name": "Hit", "type": "trigger"}
  ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Walk", "length": 0.5, "loop": true},
    {"name": "Attack", "length": 0.5},
    {"name": "Hit", "length": 0.4}
  ],
  "layers": [{"name": "Base Layer", "stateMachine": {
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "motion": "Idle", "transitions": [
        {"destination": "Walk", "duration": 0.2, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]},
        {"destination": "Attack", "duration": 0, "conditions": [{"parameter": "Attack"}]}
      ]},
      {"name": "Walk", "motion": "Walk", "tag": "Moving", "transitions": [
        {"destination": "Idle", "duration": 0.2, "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]}
      ]},
      {"name": "Attack", "motion": "Attack", "tag": "BlockInput", "transitions": [
        {"destination": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0}
      ]},
      {"name": "Hit", "motion": "Hit", "transitions": [
        {"destination": "Idle", "exitTime": 0.9, "duration": 0.1}
      ]}
    ],
    "anyStateTransitions": [
      {"destination": "Hit", "duration": 0, "canTransitionToSelf": false, "conditions": [{"parameter": "Hit"}]}
    ]
  }}]
})";

// Follows one 0.2 s blend from Idle to Walk in steps of 0.1 s and checks at each step which state
// counts as current, which as next, and how far each clock has run.
TEST(AnimatorStateMachine, TransitionStateInfoDuringAndAfterTheBlend) {
    auto controller = animtest::Controller(kLocomotion);
    AnimatorPlayback p(controller);
    p.Update(0.1f);
    AnimatorStateInfo idle = p.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(idle.IsName("Idle"));
    // A state answers to its short name as well as to its path with the layer name in front.
    EXPECT_TRUE(idle.IsName("Base Layer.Idle"));
    EXPECT_FALSE(idle.IsName("Walk"));
    EXPECT_FLOAT_EQ(idle.length, 1.0f);
    EXPECT_TRUE(idle.loop);
    EXPECT_FALSE(p.IsInTransition(0));
    // Outside a transition there is no next state, and the record says so through valid() instead
    // of repeating the current state.
    EXPECT_FALSE(p.GetNextAnimatorStateInfo(0).valid());

    p.SetFloat(H("Speed"), 1);
    // Idle plays on to 0.2 in this update and the condition 1 > 0.1 then opens the blend. The step
    // is not charged to the blend or to Walk, so both still read 0 below.
    p.Update(0.1f);  // transition starts: 0.2 s long
    ASSERT_TRUE(p.IsInTransition(0));
    // The source remains the current state for the whole blend; Walk is visible only as the next
    // state until the blend ends.
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    AnimatorStateInfo next = p.GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(next.IsName("Walk"));
    EXPECT_TRUE(next.IsTag("Moving"));
    EXPECT_FLOAT_EQ(next.normalizedTime, 0.0f);
    EXPECT_NEAR(p.GetAnimatorTransitionInfo(0).normalizedTime, 0.0f, 1e-6f);

    p.Update(0.1f);
    ASSERT_TRUE(p.IsInTransition(0));
    // 0.1 s of the 0.2 s blend has passed, which gives 0.5.
    EXPECT_NEAR(p.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_NEAR(p.GetNextAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);  // 0.1 s of a 0.5 s clip
    EXPECT_NEAR(p.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f);  // the source keeps playing

    p.Update(0.1f);  // blend done
    EXPECT_FALSE(p.IsInTransition(0));
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // Walk keeps the time it gathered while blending in: 0.2 s of a 0.5 s clip is 0.4. Restarting
    // it on becoming current would make the motion jump.
    EXPECT_NEAR(p.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5f);
    EXPECT_FALSE(p.GetNextAnimatorStateInfo(0).valid());
}

// Normalised time counts passes and is not wrapped to 0..1. The exit at time 1 relies on that,
// since a time folded back at the end of the clip would not get past 1.
TEST(AnimatorStateMachine, NormalisedTimeKeepsGrowingAndOneShotsStillLeaveOnExitTime) {
    auto controller = animtest::Controller(kLocomotion);
    AnimatorPlayback p(controller);
    // 25 steps of 0.1 s over the 1 s Idle clip; the sum of floats drifts a little, hence the wider
    // tolerance.
    for (int i = 0; i < 25; ++i) p.Update(0.1f);
    EXPECT_NEAR(p.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-4f);  // looping idle, 2.5 passes

    p.SetTrigger(H("Attack"));
    p.Update(0.1f);
    ASSERT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Attack"));  // zero duration: at once
    EXPECT_FALSE(p.GetCurrentAnimatorStateInfo(0).loop);
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsTag("BlockInput"));
    // Four steps make 0.4 s, or 0.8 of the 0.5 s clip, so the update that entered Attack left its
    // clock at 0.
    for (int i = 0; i < 4; ++i) p.Update(0.1f);
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_NEAR(p.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.8f, 1e-4f);
    // The clock goes from 0.4 s to 0.55 s, from 0.8 to 1.1 in normalised time. The exit time only
    // has to lie inside the step, not to be hit exactly.
    p.Update(0.15f);  // crosses exit time 1 within the frame
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// A trigger stays set until a transition uses it or ResetTrigger clears it. The three parts check
// use, waiting and withdrawal on the same playback, so each part depends on the state the one
// before leaves behind.
TEST(AnimatorStateMachine, TriggersAreConsumedOnceAndWaitUntilUsed) {
    auto controller = animtest::Controller(kLocomotion);
    AnimatorPlayback p(controller);
    p.Update(0.1f);
    p.SetTrigger(H("Attack"));
    // GetBool also reads triggers, and returns true while one is pending.
    EXPECT_TRUE(p.GetBool(H("Attack")));
    p.Update(0.1f);
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FALSE(p.GetBool(H("Attack")));  // used up by the transition

    // Back in Idle the trigger does not fire again by itself.
    for (int i = 0; i < 6; ++i) p.Update(0.1f);
    // Attack lasts 0.5 s and the loop ran 0.6 s, which leaves a spare step in case float rounding
    // keeps the fifth one just short of the exit time.
    ASSERT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Idle has a transition on Attack, so a trigger that was still set would fire in this update.
    p.Update(0.1f);
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // A trigger that no transition can use yet stays set until one can.
    p.SetFloat(H("Speed"), 1);
    // This update opens the 0.2 s blend to Walk; the three that follow finish it with one to
    // spare.
    p.Update(0.1f);
    for (int i = 0; i < 3; ++i) p.Update(0.1f);
    ASSERT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // Walk's only transition tests Speed, so nothing can use the trigger while Walk is current.
    p.SetTrigger(H("Attack"));
    p.Update(0.1f);
    EXPECT_TRUE(p.GetBool(H("Attack")));
    p.SetFloat(H("Speed"), 0);
    // The first update opens the blend back to Idle and the next two fill its 0.2 s, which leaves
    // time for Idle to take the waiting trigger. Attack lasts 0.5 s, so it is still playing at the
    // check.
    for (int i = 0; i < 4; ++i) p.Update(0.1f);
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FALSE(p.GetBool(H("Attack")));

    // ResetTrigger withdraws a pending trigger.
    p.SetTrigger(H("Hit"));
    p.ResetTrigger(H("Hit"));
    // The any-state transition would go to Hit from whichever state is current, so staying out of
    // Hit shows that the reset took effect.
    p.Update(0.1f);
    EXPECT_FALSE(p.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
}

// The any-state transition has duration 0 and canTransitionToSelf false. The test fires it first
// in the middle of another blend and then while Hit itself is playing.
TEST(AnimatorStateMachine, AnyStateTransitionCutsInEverywhereButNotIntoItself) {
    auto controller = animtest::Controller(kLocomotion);
    AnimatorPlayback p(controller);
    p.Update(0.1f);
    p.SetFloat(H("Speed"), 1);
    p.Update(0.1f);
    ASSERT_TRUE(p.IsInTransition(0));
    p.SetTrigger(H("Hit"));
    // Only 0.05 s of the 0.2 s blend has run. The Idle to Walk transition names no interruption
    // source, yet the any-state transition still replaces it and the blend is dropped.
    p.Update(0.05f);  // during the Idle -> Walk blend
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_FALSE(p.IsInTransition(0));
    // Kept as a reference: a restart in the next update would not leave the clock above this
    // value.
    const float t = p.GetCurrentAnimatorStateInfo(0).normalizedTime;

    p.SetTrigger(H("Hit"));
    // Adds 0.1 to the normalised time of the 0.4 s clip, well short of the exit time 0.9, so Hit
    // stays current.
    p.Update(0.04f);
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_GT(p.GetCurrentAnimatorStateInfo(0).normalizedTime, t);  // not restarted
    EXPECT_TRUE(p.GetBool(H("Hit")));  // and the trigger was not used

    // Hit leaves on exit time 0.9 into Idle over 0.1 s.
    p.ResetTrigger(H("Hit"));
    // With Speed still at 1, Idle would start for Walk again as soon as it was reached, and the
    // checks below would find a transition.
    p.SetFloat(H("Speed"), 0);
    // 14 steps give 0.56 s. Hit reaches 0.9 of its 0.4 s clip at 0.36 s and the blend takes
    // another 0.1 s, so there is time to settle in Idle.
    for (int i = 0; i < 14; ++i) p.Update(0.04f);
    EXPECT_FALSE(p.IsInTransition(0));
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// An exit time below 1 is tested once per loop, here at 0.5, 1.5 and so on. The conditions count
// only in the step that crosses such a point, so setting Go later has to wait for the next pass.
TEST(AnimatorStateMachine, ExitTimeBelowOneComesRoundEveryPass) {
    json j = TwoStates({{"name", "Go"}, {"type", "bool"}},
                       {{"destination", "B"}, {"hasExitTime", true}, {"exitTime", 0.5}, {"duration", 0},
                        {"conditions", {{{"parameter", "Go"}}}}});
    AnimatorPlayback p(FromJson(j));
    p.Update(0.3f);
    p.Update(0.3f);  // exit time passed at 0.5 with Go false
    p.SetBool(H("Go"), true);
    p.Update(0.3f);  // 0.9: no crossing in this step
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("A"));
    // The step from 0.9 to 1.2 passes the end of the loop but not 1.5, so starting a new pass is
    // not a crossing in itself.
    p.Update(0.3f);  // 1.2
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("A"));
    p.Update(0.4f);  // 1.6 crosses 1.5
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("B"));
}

// The playback rate is the state's fixed speed times the value of its speed parameter, read anew
// as time advances.
TEST(AnimatorStateMachine, SpeedAndSpeedParameterScaleTime) {
    // The machine names no defaultState; its single state is entered all the same.
    auto controller = animtest::Controller(R"({
      "parameters": [{"name": "FireRate", "type": "float", "default": 2}],
      "clips": [{"name": "Fire", "length": 2, "loop": true}],
      "layers": [{"name": "Base Layer", "stateMachine": {"states": [
        {"name": "Fire", "motion": "Fire", "speed": 0.5, "speedParameter": "FireRate"}]}}]})");
    AnimatorPlayback p(controller);
    p.Update(1.0f);  // 0.5 * 2 = speed 1 over a 2 s clip
    EXPECT_NEAR(p.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    // The multiplier reports the parameter's share alone, 2, without the state's own speed of 0.5.
    EXPECT_FLOAT_EQ(p.GetCurrentAnimatorStateInfo(0).speedMultiplier, 2.0f);
    p.SetFloat(H("FireRate"), 4);
    // The rate is now 0.5 * 4 = 2, so 1 s covers the whole 2 s clip and adds 1.0 to the earlier
    // 0.5. Time already played is not rescaled.
    p.Update(1.0f);
    EXPECT_NEAR(p.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-5f);
}

// Sub-state machines: entry transitions, default states, exits and full paths.
const char* kCombat = R"({
  "parameters": [
    {"name": "MeleeAttack", "type": "trigger"},
    {"name": "Heavy", "type": "bool"},
    {"name": "Leave", "type": "bool"}
  ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Swing", "length": 0.5}
  ],
  "layers": [{"name": "Base Layer", "stateMachine": {
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "motion": "Idle", "transitions": [
        {"destinationMachine": "MeleeCombatSM", "duration": 0, "conditions": [{"parameter": "MeleeAttack"}]}
      ]},
      {"name": "Recover", "motion": "Idle"}
    ],
    "stateMachines": [{
      "name": "MeleeCombatSM",
      "defaultState": "ZuvelCombo1",
      "entryTransitions": [{"destination": "ZuvelCombo3", "conditions": [{"parameter": "Heavy"}]}],
      "exitTransitions": [{"destination": "Recover", "conditions": [{"parameter": "Leave"}]}],
      "states": [
        {"name": "ZuvelCombo1", "motion": "Swing", "transitions": [
          {"destination": "ZuvelCombo2", "duration": 0, "conditions": [{"parameter": "MeleeAttack"}]},
          {"exit": true, "hasExitTime": true, "exitTime": 1, "duration": 0}
        ]},
        {"name": "ZuvelCombo2", "motion": "Swing", "transitions": [{"exit": true, "exitTime": 1, "duration": 0}]},
        {"name": "ZuvelCombo3", "motion": "Swing", "transitions": [{"exit": true, "exitTime": 1, "duration": 0}]}
      ]
    }]
  }}]
})";

// A transition may point at a machine instead of a state. The machine then picks the state: the
// first entry transition whose conditions hold, or else its default state.
TEST(AnimatorStateMachine, SubMachineEntryTakesEntryTransitionsThenTheDefault) {
    auto controller = animtest::Controller(kCombat);
    {
        // Each block has its own playback on the shared controller. Parameters belong to the
        // playback, so what one block sets does not reach the other.
        AnimatorPlayback p(controller);
        p.Update(0.1f);
        p.SetTrigger(H("MeleeAttack"));
        // Heavy is false, so the entry transition fails and the default ZuvelCombo1 is taken. The
        // step uses up the trigger; otherwise the same press would also satisfy the transition to
        // ZuvelCombo2.
        p.Update(0.1f);
        const AnimatorStateInfo s = p.GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(s.IsName("ZuvelCombo1"));
        EXPECT_TRUE(s.IsName("Base Layer.MeleeCombatSM.ZuvelCombo1"));
        // The full path hash covers the layer, the machine and the state, joined with dots.
        EXPECT_EQ(s.fullPathHash, H("Base Layer.MeleeCombatSM.ZuvelCombo1"));
        EXPECT_FALSE(p.GetBool(H("MeleeAttack")));
        // The combo chains on a second press within the swing.
        p.SetTrigger(H("MeleeAttack"));
        p.Update(0.1f);
        EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.MeleeCombatSM.ZuvelCombo2"));
    }
    {
        AnimatorPlayback p(controller);
        // Entry transitions look at parameters at the moment of entry, so Heavy has to be set
        // before the trigger is used.
        p.SetBool(H("Heavy"), true);
        p.Update(0.1f);
        p.SetTrigger(H("MeleeAttack"));
        p.Update(0.1f);
        EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("ZuvelCombo3"));
    }
}

// A state's exit transition leaves the machine without naming a target. The parent then follows
// the machine's exitTransitions, and if none holds it enters itself afresh through its default
// state.
TEST(AnimatorStateMachine, LeavingASubMachineFollowsItsExitTransitionsOrStartsOver) {
    auto controller = animtest::Controller(kCombat);
    AnimatorPlayback p(controller);
    p.Update(0.1f);
    p.SetTrigger(H("MeleeAttack"));
    p.Update(0.1f);
    // The trigger was spent on entering, so the combo does not chain and ZuvelCombo1 runs out its
    // 0.5 s within these 0.6 s.
    for (int i = 0; i < 6; ++i) p.Update(0.1f);  // combo 1 ends; no exit transition holds
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // root entry, default state

    // Set before the second round so that it already holds when the swing ends and the exit
    // transitions are tested.
    p.SetBool(H("Leave"), true);
    p.SetTrigger(H("MeleeAttack"));
    p.Update(0.1f);
    for (int i = 0; i < 6; ++i) p.Update(0.1f);
    // Recover has no transitions, so it is still current however many of the six steps were left
    // over.
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Recover"));
}

// With interruptionSource "source", the transitions of A are still tested while A blends to B. The
// order of A's list matters: the one to C stands before the one to B.
TEST(AnimatorStateMachine, InterruptionBySourceStateTransitions) {
    auto controller = animtest::Controller(R"({
      "parameters": [{"name": "ToB", "type": "trigger"}, {"name": "ToC", "type": "trigger"}],
      "clips": [{"name": "L", "length": 1, "loop": true}],
      "layers": [{"name": "Base Layer", "stateMachine": {"defaultState": "A", "states": [
        {"name": "A", "motion": "L", "transitions": [
          {"destination": "C", "duration": 0.5, "conditions": [{"parameter": "ToC"}]},
          {"destination": "B", "duration": 0.5, "interruptionSource": "source", "conditions": [{"parameter": "ToB"}]}
        ]},
        {"name": "B", "motion": "L"},
        {"name": "C", "motion": "L"}]}}]})");
    AnimatorPlayback p(controller);
    p.Update(0.1f);
    p.SetTrigger(H("ToB"));
    p.Update(0.1f);
    ASSERT_TRUE(p.GetNextAnimatorStateInfo(0).IsName("B"));
    p.SetTrigger(H("ToC"));  // earlier in A's list: may cut in under ordered interruption
    // Only 0.1 s of the 0.5 s blend to B has passed, so B cannot have become current by itself.
    p.Update(0.1f);
    // The interruption swaps the target and keeps the source: A remains current and a blend to C
    // takes the place of the one to B.
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(p.GetNextAnimatorStateInfo(0).IsName("C"));
}

// Play and CrossFade act within the call, so the checks follow them directly with no Update in
// between.
TEST(AnimatorStateMachine, PlayJumpsAtOnceAndCancelsATransition) {
    auto controller = animtest::Controller(kLocomotion);
    AnimatorPlayback p(controller);
    p.Update(0.1f);
    p.SetFloat(H("Speed"), 1);
    p.Update(0.1f);
    ASSERT_TRUE(p.IsInTransition(0));
    // The arguments after the state are the layer and the normalised start time; Hit starts a
    // quarter of the way in.
    EXPECT_TRUE(p.Play(H("Hit"), 0, 0.25f));
    EXPECT_FALSE(p.IsInTransition(0));
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_FLOAT_EQ(p.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    EXPECT_TRUE(p.Play(H("Base Layer.Walk")));  // full path, first layer that has it
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // An unknown state is reported through the return value, and what was playing is left alone.
    EXPECT_FALSE(p.Play(H("NoSuchState")));
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Walk"));

    // Unlike Play, CrossFade opens a transition: Idle becomes the next state instead of replacing
    // Walk at once.
    EXPECT_TRUE(p.CrossFade(H("Idle"), 0.5f, 0, 0, true));
    EXPECT_TRUE(p.IsInTransition(0));
    EXPECT_TRUE(p.GetNextAnimatorStateInfo(0).IsName("Idle"));
}

// Each layer runs its own state machine, while the parameters are shared by the whole playback.
TEST(AnimatorStateMachine, LayersRunSideBySide) {
    auto controller = animtest::Controller(R"({
      "parameters": [{"name": "CanFire", "type": "bool"}],
      "clips": [{"name": "L", "length": 1, "loop": true}],
      "layers": [
        {"name": "Base Layer", "stateMachine": {"states": [{"name": "Idle", "motion": "L"}]}},
        {"name": "RangedWeapon", "weight": 0.5, "stateMachine": {"defaultState": "Idle", "states": [
          {"name": "Idle", "motion": "L", "transitions": [{"destination": "Fire", "duration": 0, "conditions": [{"parameter": "CanFire"}]}]},
          {"name": "Fire", "motion": "L"}]}}]})");
    AnimatorPlayback p(controller);
    p.Update(0.1f);
    // A path starts with the name of the layer it belongs to, which tells apart the two states
    // that share the short name Idle.
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(1).IsName("RangedWeapon.Idle"));
    EXPECT_FALSE(p.GetCurrentAnimatorStateInfo(0).IsName("RangedWeapon.Idle"));
    EXPECT_FLOAT_EQ(p.GetLayerWeight(1), 0.5f);
    // The base layer gives no weight in the document and reads as 1.
    EXPECT_FLOAT_EQ(p.GetLayerWeight(0), 1.0f);
    // Only the second layer has a transition on CanFire, so the base layer stays where it is.
    p.SetBool(H("CanFire"), true);
    p.Update(0.1f);
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(1).IsName("Fire"));
    EXPECT_TRUE(p.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// Setters return whether the value was taken. An unknown name or a parameter of another type gives
// false and leaves the stored value as it was, so Speed still reads 2 after two wrong setters.
TEST(AnimatorStateMachine, ParameterAccessChecksTypes) {
    auto controller = animtest::Controller(kLocomotion);
    AnimatorPlayback p(controller);
    EXPECT_TRUE(p.SetFloat(H("Speed"), 2));
    EXPECT_FALSE(p.SetBool(H("Speed"), true));
    EXPECT_FALSE(p.SetTrigger(H("Speed")));
    EXPECT_FALSE(p.SetFloat(H("Missing"), 1));
    EXPECT_FLOAT_EQ(p.GetFloat(H("Speed")), 2);
    // A missing float parameter reads as 0, which cannot be told from a stored 0; the result of a
    // setter does show the difference.
    EXPECT_FLOAT_EQ(p.GetFloat(H("Missing")), 0);
    // The call counts as a success, but 0 is stored in place of the NaN and the earlier 2 is gone.
    EXPECT_TRUE(p.SetFloat(H("Speed"), std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(p.GetFloat(H("Speed")), 0);  // a NaN would poison every blend
}

}  // namespace
