// The animator on a game object: bones, events calling component operations,
// state behaviours made by name, root motion and the update modes.
#include "AnimationTestSupport.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace engine;
using animtest::H;

namespace {

// Receives clip events through registered operations.
class EventSink : public Component {
public:
    // Handlers append here in the order they are called, so one comparison checks the order, the
    // arguments and that nothing extra ran.
    std::vector<std::string> calls;
    int moves = 0;
    Vector3 lastDelta{0, 0, 0};
    void PlayStep(int frontFoot) { calls.push_back("PlayStep " + std::to_string(frontFoot)); }
    void Shoot() { calls.push_back("Shoot"); }
    void SetPower(float p) { calls.push_back("SetPower " + std::to_string(p)); }
    void Say(std::string text) { calls.push_back("Say " + text); }
    // Writes "none" for a null reference, so a call made with an unresolved prefab would show up
    // in the list.
    void Spawn(Ref<GameObject> prefab) { calls.push_back(std::string("Spawn ") + (prefab ? "object" : "none")); }
    // Counts evaluations, including those with no time step, and reads the delta while the
    // callback runs. GetComponent is used without a null check because the fixture puts the
    // Animator on the same object.
    void OnAnimatorMove() override {
        ++moves;
        lastDelta = GetComponent<Animator>()->deltaPosition();
    }
    // Clip events find their handler by these names, so they must match the "function" values in
    // kCharacter.
    static void Reflect(TypeBuilder<EventSink>& t) {
        t.Operation("PlayStep", &EventSink::PlayStep);
        t.Operation("Shoot", &EventSink::Shoot);
        t.Operation("SetPower", &EventSink::SetPower);
        t.Operation("Say", &EventSink::Say);
        t.Operation("Spawn", &EventSink::Spawn);
    }
};

// Writes down its callbacks into a shared log.
std::vector<std::string> g_log;
class GruntBehaviour : public StateMachineBehaviour {
public:
    // The default differs from the 3 given in kCharacter, so the value read later tells whether
    // the JSON was applied.
    float minimumIdleGruntTime = 1;
    float maximumIdleGruntTime = 2;
    void OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) override {
        // Logging the field along with the path shows that the fields are already filled in when
        // the state is entered.
        g_log.push_back("enter " + a.CurrentStatePath(0) + " " + std::to_string(minimumIdleGruntTime));
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { g_log.push_back("update"); }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { g_log.push_back("exit"); }
    // The hash is that of the machine's full path, with the layer name in front. Any other value
    // is logged with "?" and breaks the comparison in the test.
    void OnStateMachineEnter(Animator&, int hash) override {
        g_log.push_back(hash == H("Base Layer.Idle") ? "machine enter Idle" : "machine enter ?");
    }
    // Only fields listed here can be set from a controller's JSON, which is why "loudness" in
    // kCharacter ends in a warning.
    static void Reflect(TypeBuilder<GruntBehaviour>& t) {
        t.Field("minimumIdleGruntTime", &GruntBehaviour::minimumIdleGruntTime);
        t.Field("maximumIdleGruntTime", &GruntBehaviour::maximumIdleGruntTime);
    }
};

// The default state names a sub-machine, so the layer starts in Idle.Rest, which has no motion,
// and moves to Walk on Go without a blend. Several entries have no counterpart in the test scene:
// the Hips/Tail bone, the loudness field, NoSuchBehaviour, the prefab and NobodyListens. Each has
// to be reported while the rest of the controller works.
const char* kCharacter = R"({
  "name": "Character",
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "FootFall", "type": "float"}],
  "clips": [
    {"name": "Walk", "length": 1, "loop": true, "interpolation": "linear",
     "tracks": [{"path": "Hips", "property": "position", "keys": [[0, 0, 1, 0], [0.5, 0, 1.2, 0], [1, 0, 1, 0]]},
                {"path": "Hips/LeftLeg", "property": "euler", "keys": [[0, 30, 0, 0], [0.5, -30, 0, 0], [1, 30, 0, 0]]},
                {"path": "Hips/Tail", "property": "scale", "keys": [[0, 1, 1, 1], [1, 1, 1, 1]]}],
     "parameters": [{"name": "FootFall", "keys": [[0, 0], [0.5, 1], [1, 0]]}],
     "rootMotion": {"position": [[0, 0, 0, 0], [1, 0, 0, 2]]},
     "events": [{"time": 0.25, "function": "PlayStep", "int": 1}, {"time": 0.5, "function": "SetPower", "float": 0.5},
                {"time": 0.6, "function": "Say", "string": "arr"}, {"time": 0.7, "function": "Spawn", "object": "Prefabs/NoSuchThing"},
                {"time": 0.75, "function": "Shoot"}, {"time": 0.8, "function": "NobodyListens"}]}
  ],
  "layers": [{"name": "Base Layer", "stateMachine": {
    "defaultState": "Idle",
    "stateMachines": [{"name": "Idle", "behaviours": [{"type": "GruntBehaviour", "minimumIdleGruntTime": 3, "loudness": 2}],
      "states": [{"name": "Rest", "transitions": [{"destination": "Walk", "duration": 0, "conditions": [{"parameter": "Go"}]}]}]}],
    "states": [{"name": "Walk", "motion": "Walk", "behaviours": [{"type": "NoSuchBehaviour"}]}]
  }}]
})";

class AnimatorComponent : public ::testing::Test {
protected:
    // The runtime is reset before the types are registered and the objects created, so every test
    // starts from a fresh scene. The log is a global and has to be emptied here as well, or
    // entries from an earlier test would remain.
    void SetUp() override {
        FrameLoop::ResetRuntime();
        RegisterAnimationTypes(TypeRegistry::Instance());
        TypeRegistry::Instance().RegisterComponent<EventSink>("EventSink");
        StateBehaviourRegistry::Instance().Register<GruntBehaviour>("GruntBehaviour");
        g_log.clear();
        root = GameObject::Create("Pirate");
        // Track paths are relative to the animator's object, so this hierarchy gives Hips and
        // Hips/LeftLeg.
        hips = GameObject::Create("Hips", root->transform())->transform();
        leg = GameObject::Create("LeftLeg", hips)->transform();
        // An offset other than zero lets a test notice if the animator writes a position that no
        // track animates.
        leg->SetLocalPosition({0.2f, -0.1f, 0});
        sink = root->AddComponent<EventSink>();
        animator = root->AddComponent<Animator>();
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }

    // Assigned anew by SetUp for each test; the fixture never deletes them itself.
    GameObject* root = nullptr;
    Transform* hips = nullptr;
    Transform* leg = nullptr;
    EventSink* sink = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorComponent, DrivesBonesCallsHandlersAndWarnsAboutTheRest) {
    LogCapture log(LogLevel::Warning);
    animator->SetController(animtest::Controller(kCharacter));
    // Problems in the asset are reported as soon as the controller is loaded and set, before any
    // frame has run.
    EXPECT_TRUE(log.Contains("unknown state behaviour type 'NoSuchBehaviour'"));
    EXPECT_TRUE(log.Contains("has no field 'loudness'"));
    ASSERT_NE(animator->GetBehaviour<GruntBehaviour>(), nullptr);
    EXPECT_FLOAT_EQ(animator->GetBehaviour<GruntBehaviour>()->minimumIdleGruntTime, 3);

    FrameLoop::Tick();
    EXPECT_EQ(animator->CurrentStatePath(0), "Base Layer.Idle.Rest");
    EXPECT_TRUE(log.Contains("'Hips/Tail'"));  // missing bone named once
    animator->SetTrigger("Go");
    animator->SetTrigger("Gone");
    EXPECT_TRUE(log.Contains("parameter 'Gone' does not exist"));
    animator->SetBool("FootFall", true);
    EXPECT_TRUE(log.Contains("parameter 'FootFall' is a float, not a bool"));

    FrameLoop::Tick();  // into Walk
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // 1/60 s steps: run to just past half a pass.
    for (int i = 0; i < 31; ++i) FrameLoop::Tick();
    // The time is read back instead of being computed from the number of frames, so the expected
    // height does not depend on which frame entered Walk.
    const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The hips rise from 1 to 1.2 at half a pass and sink again. At t = 0.6 the distance from the
    // middle doubled is 0.2, which leaves 0.8 of the 0.2 rise, or 1.16.
    EXPECT_NEAR(hips->localPosition().y, 1.0f + 0.2f * (1.0f - std::fabs(t - 0.5f) * 2.0f), 1e-3f);
    EXPECT_NEAR(leg->localPosition().x, 0.2f, 1e-6f);  // position not animated: left alone
    EXPECT_NEAR(animator->GetFloat("FootFall"), 1.0f, 0.1f);
    // Just past half a pass, the events at 0.25 and 0.5 have fired and the one at 0.6 has not.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"PlayStep 1", "SetPower 0.500000"}));

    // Twenty more frames add a third of a second, which carries the clip past its last event at
    // 0.8 but not round to the next pass.
    for (int i = 0; i < 20; ++i) FrameLoop::Tick();
    // The object argument names a missing prefab: that handler is skipped with a warning, the others run.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"PlayStep 1", "SetPower 0.500000", "Say arr", "Shoot"}));
    EXPECT_TRUE(log.Contains("could not call EventSink.Spawn"));
    EXPECT_TRUE(log.Contains("Prefabs/NoSuchThing"));
    EXPECT_TRUE(log.Contains("event 'NobodyListens' of clip 'Walk' has no receiver"));
}

TEST_F(AnimatorComponent, BehavioursOnASubMachineHearItsStatesAndItsEntry) {
    animator->SetController(animtest::Controller(kCharacter));
    // The first frame enters Rest without an update, the second gives the single "update", and the
    // third takes the zero-length transition and gives "exit".
    FrameLoop::Tick();
    FrameLoop::Tick();
    animator->SetTrigger("Go");
    FrameLoop::Tick();
    // The layer starts by entering the Idle machine through its entry.
    EXPECT_EQ(g_log, (std::vector<std::string>{"machine enter Idle", "enter Base Layer.Idle.Rest 3.000000", "update", "exit"}));
}

TEST_F(AnimatorComponent, RootMotionGoesToOnAnimatorMoveAndOptionallyToTheTransform) {
    animator->SetController(animtest::Controller(kCharacter));
    animator->Play("Walk");
    FrameLoop::Tick();  // the first frame of a run has no time step
    FrameLoop::Tick();
    // The frame without a time step is evaluated too, so two frames make two calls.
    EXPECT_EQ(sink->moves, 2);
    // The clip moves 2 along Z per second, so one frame of 1/60 s gives about 0.033.
    EXPECT_NEAR(sink->lastDelta.z, 2.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(root->transform()->position().z, 0, 1e-6f);  // not applied by default

    root->transform()->SetRotation(Quat::Euler(0, 90, 0));
    animator->applyRootMotion = true;
    // Thirty frames are half a second, and at 2 per second that is 1 unit, turned by the object's
    // own rotation from Z to X.
    FrameLoop::Step(30);
    EXPECT_NEAR(root->transform()->position().x, 1.0f, 1e-2f);  // forward is +X after the turn
    EXPECT_NEAR(animator->velocity().x, 2.0f, 1e-2f);
}

TEST_F(AnimatorComponent, PhysicsModeEvaluatesOncePerFixedStep) {
    animator->SetController(animtest::Controller(kCharacter));
    animator->updateMode = AnimatorUpdateMode::AnimatePhysics;
    animator->Play("Walk");
    FrameLoop::Step(60);  // one second: fifty fixed steps of 0.02
    // Frame and fixed steps do not divide evenly and the first frame has no time step, so the
    // count may be one off fifty.
    EXPECT_GE(sink->moves, 49);
    EXPECT_LE(sink->moves, 51);
    // The clip lasts one second, so each evaluation adds 0.02 to the normalized time: 49 calls
    // give 0.98. Further evaluations in the rendered frames would break this link.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, sink->moves * 0.02f, 1e-3f);
}

TEST_F(AnimatorComponent, SpeedZeroFreezesAndDisablingStartsOver) {
    animator->SetController(animtest::Controller(kCharacter));
    animator->Play("Walk");
    FrameLoop::Step(10);
    animator->speed = 0;
    const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    FrameLoop::Step(10);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
    // Switching the component off and on drops the current state, so the next frame enters the
    // default state instead of carrying on in Walk.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    animator->speed = 1;
    FrameLoop::Tick();
    EXPECT_EQ(animator->CurrentStatePath(0), "Base Layer.Idle.Rest");
}

TEST_F(AnimatorComponent, RebindAndNewControllersStartFromTheRestPose) {
    // Set before the controller, so it counts as the rest pose. The Walk clip keeps the hips
    // between 1 and 1.2, so reading 0.9 later means the pose was put back.
    hips->SetLocalPosition({0, 0.9f, 0});
    animator->SetController(animtest::Controller(kCharacter));
    animator->Play("Walk");
    FrameLoop::Step(20);
    // Makes sure there is a pose to undo. The leg passes through 0 degrees at 0.25 s, about 15
    // frames in, so the number of steps above matters; 20 frames leave it some 8 to 10 degrees
    // beyond.
    ASSERT_GT(Quat::Angle(leg->localRotation(), Quat::identity()), 1.0f);
    // The bones return to rest within the call itself, as no frame runs before the checks.
    animator->Rebind();
    EXPECT_NEAR(Quat::Angle(leg->localRotation(), Quat::identity()), 0.0f, 1e-3f);
    EXPECT_NEAR(hips->localPosition().y, 0.9f, 1e-6f);
    EXPECT_EQ(animator->CurrentStatePath(0), "");  // starts over at the next evaluation
    FrameLoop::Step(5);
    animator->SetController(nullptr);
    EXPECT_NEAR(hips->localPosition().y, 0.9f, 1e-6f);
}

TEST_F(AnimatorComponent, FieldsAndOperationsThroughTheRegistry) {
    std::string error;
    // An enum field is set by the name of its value.
    EXPECT_TRUE(SetField(*animator, "updateMode", "AnimatePhysics", &error)) << error;
    EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::AnimatePhysics);
    animator->SetController(animtest::Controller(kCharacter));
    // Arguments travel as a JSON array. The result pointer may be null when the result is not
    // wanted; the call below passes one to receive the path.
    EXPECT_TRUE(CallOperation(*animator, "Play", nlohmann::json::array({"Walk"}), nullptr, &error)) << error;
    nlohmann::json path;
    EXPECT_TRUE(CallOperation(*animator, "CurrentStatePath", nlohmann::json::array({0}), &path, &error));
    // No frame has run since Play, so Play makes the state current at once and does not wait for
    // the next evaluation.
    EXPECT_EQ(path, "Base Layer.Walk");
    LogCapture log(LogLevel::Warning);
    // Setting the field succeeds even though the asset does not exist. The failure shows only in
    // the warning and in the animator not being initialized.
    EXPECT_TRUE(SetField(*animator, "controller", "Animation/Controllers/NoSuchController", &error));
    EXPECT_TRUE(log.Contains("controller 'Animation/Controllers/NoSuchController' not found"));
    EXPECT_FALSE(animator->isInitialized());
    animator->SetTrigger("Go");  // no controller: one warning, no crash
    EXPECT_TRUE(log.Contains("no controller"));
}

}  // namespace
