// Animators that leave an unseen rig's bones unwritten (CullUpdateTransforms): everything gameplay reads
// runs as on an always-animating twin, and the pose is written before the frame a camera sees it again.
#include "engine/animation/Animator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace engine;

namespace {

std::vector<std::string> g_calls;  // "<rig>:<what>" from events and state behaviours

// Counts clip events through a registered operation.
class HitSink : public Component {
public:
    void Hit(int strength) { g_calls.push_back(gameObject()->name() + ":Hit " + std::to_string(strength)); }
    static void Reflect(TypeBuilder<HitSink>& t) { t.Operation("Hit", &HitSink::Hit); }
};

class AttackBehaviour : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { g_calls.push_back(a.gameObject()->name() + ":enter"); }
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override { g_calls.push_back(a.gameObject()->name() + ":exit"); }
    static void Reflect(TypeBuilder<AttackBehaviour>&) {}
};

// A mesh renderer that notes where its part stood when the renderer read its bounds.
class PlaceNotingRenderer : public MeshRenderer {
public:
    Bounds bounds() const override {
        readAt = transform()->position();
        return MeshRenderer::bounds();
    }
    mutable Vector3 readAt{0.0f};
};

// Walk swings the arm and bobs the hips, drives "Blend" from a curve (which starts the attack: only
// a running parameter curve gets there), moves the root and calls Hit; Attack goes back on exit time.
const char* kFighter = R"({
  "name": "Fighter",
  "parameters": [{"name": "Blend", "type": "float"}],
  "clips": [
    {"name": "Walk", "length": 1, "loop": true, "interpolation": "linear",
     "tracks": [{"path": "Hips", "property": "position", "keys": [[0, 0, 1, 0], [0.5, 0, 1.2, 0], [1, 0, 1, 0]]},
                {"path": "Hips/Arm", "property": "euler", "keys": [[0, 40, 0, 0], [0.5, -40, 10, 0], [1, 40, 0, 0]]}],
     "parameters": [{"name": "Blend", "keys": [[0, 0], [1, 1]]}],
     "rootMotion": {"position": [[0, 0, 0, 0], [1, 0, 0, 1.5]]},
     "events": [{"time": 0.3, "function": "Hit", "int": 2}]},
    {"name": "Attack", "length": 0.4, "interpolation": "linear",
     "tracks": [{"path": "Hips/Arm", "property": "euler", "keys": [[0, 0, 0, 90], [0.4, 0, 0, -90]]}],
     "events": [{"time": 0.2, "function": "Hit", "int": 5}]}
  ],
  "layers": [{"name": "Base Layer", "stateMachine": {
    "defaultState": "Walk",
    "states": [
      {"name": "Walk", "motion": "Walk", "transitions": [
        {"destination": "Attack", "duration": 0.1, "conditions": [{"parameter": "Blend", "mode": "greater", "threshold": 0.9}]}]},
      {"name": "Attack", "motion": "Attack", "behaviours": [{"type": "AttackBehaviour"}], "transitions": [
        {"destination": "Walk", "hasExitTime": true, "exitTime": 1, "duration": 0.1}]}]
  }}]
})";

struct Fighter {
    GameObject* root = nullptr;
    Transform* hips = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
    PlaceNotingRenderer* hand = nullptr;
};

class AnimatorCulling : public ::testing::Test {
public:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        Graphics::Shutdown();
        RegisterRenderTypes();
        RegisterAnimationTypes(TypeRegistry::Instance());
        TypeRegistry::Instance().RegisterComponent<HitSink>("HitSink");
        StateBehaviourRegistry::Instance().Register<AttackBehaviour>("AttackBehaviour");
        RenderSystem::Install(false);
        Screen::SetResolution(800, 600, false);
        SceneRenderer::SetGroupCulling(true);
        g_calls.clear();
        start = Vector3(0.0f);
        camera = GameObject::Create("Camera")->AddComponent<Camera>();  // at the origin, looking along +z
        controller = AnimatorController::FromJson(nlohmann::json::parse(kFighter), "fighter", nullptr);
        culled = MakeFighter("Culled", AnimatorCullingMode::CullUpdateTransforms);
        twin = MakeFighter("Twin", AnimatorCullingMode::AlwaysAnimate);
    }
    void TearDown() override {
        RenderSystem::Uninstall();
        FrameLoop::ResetRuntime();
    }
    Fighter MakeFighter(const std::string& name, AnimatorCullingMode mode) {
        Fighter f;
        f.root = GameObject::Create(name);
        f.root->transform()->SetCullingRoot(true);
        f.hips = GameObject::Create("Hips", f.root->transform())->transform();
        f.arm = GameObject::Create("Arm", f.hips)->transform();
        f.arm->SetLocalPosition({0.3f, 0.4f, 0});
        GameObject* hand = GameObject::Create("Hand", f.arm);
        hand->transform()->SetLocalPosition({0, -0.5f, 0});
        hand->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
        f.hand = hand->AddComponent<PlaceNotingRenderer>();
        f.root->AddComponent<HitSink>();
        f.animator = f.root->AddComponent<Animator>();
        f.animator->applyRootMotion = true;
        f.animator->cullingMode = mode;
        f.animator->SetController(controller);
        return f;
    }
    // Both stand at the same place (relative to where each started) so a camera sees both or neither.
    void PlaceBoth(Vector3 at) {
        const Vector3 drift = culled.root->transform()->position() - start;
        culled.root->transform()->SetPosition(at + drift);
        twin.root->transform()->SetPosition(at + drift);
        start = at;
    }
    std::vector<std::string> CallsOf(const std::string& rig) const {
        std::vector<std::string> out;
        for (const std::string& c : g_calls)
            if (c.rfind(rig + ":", 0) == 0) out.push_back(c.substr(rig.size() + 1));
        return out;
    }
    // What gameplay reads off the animator is the same as on the twin, frame by frame.
    void ExpectGameplayAsTwin(int frame) const {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const AnimatorStateInfo a = culled.animator->GetCurrentAnimatorStateInfo(0);
        const AnimatorStateInfo b = twin.animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(a.fullPathHash, b.fullPathHash);
        EXPECT_FLOAT_EQ(a.normalizedTime, b.normalizedTime);
        EXPECT_EQ(culled.animator->IsInTransition(0), twin.animator->IsInTransition(0));
        EXPECT_FLOAT_EQ(culled.animator->GetFloat("Blend"), twin.animator->GetFloat("Blend"));
        EXPECT_EQ(culled.root->transform()->position(), twin.root->transform()->position());  // root motion
        EXPECT_EQ(CallsOf("Culled"), CallsOf("Twin"));
    }
    void ExpectPoseAsTwin() const {
        EXPECT_EQ(culled.hips->localPosition(), twin.hips->localPosition());
        EXPECT_EQ(culled.arm->localRotation(), twin.arm->localRotation());
    }
    bool PoseDiffersFromTwin() const {
        return culled.hips->localPosition() != twin.hips->localPosition() ||
               culled.arm->localRotation() != twin.arm->localRotation();
    }

    Camera* camera = nullptr;
    AnimatorControllerPtr controller;
    Fighter culled, twin;
    Vector3 start{0.0f};
};

const Vector3 kInView{0, 0, 30}, kBehind{0, 0, -30};

// Out of sight for long enough to swing, hit, attack and come back: the states, the curve-driven
// parameter, the events, the behaviour callbacks and the root motion keep time with the twin while the
// bones stay as they were; then each way of coming into sight gives the twin's pose in that very frame,
// before the renderer reads the parts.
TEST_F(AnimatorCulling, UnseenKeepsTimeAndComesBackInTheTwinsPose) {
    struct Case {
        const char* name;
        std::function<void(AnimatorCulling&)> bringIntoSight;
        bool drawn;  // with group culling off the parts are looked at, though behind the camera
    };
    const Case cases[] = {
        {"the rig walks into view", [](AnimatorCulling& t) { t.PlaceBoth(kInView); }, true},
        {"the camera turns to it", [](AnimatorCulling& t) { t.camera->transform()->SetRotation(Quat::Euler(0, 180, 0)); }, true},
        {"group culling is switched off", [](AnimatorCulling&) { SceneRenderer::SetGroupCulling(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PlaceBoth(kBehind);
        FrameLoop::Tick();
        const Quaternion armBefore = culled.arm->localRotation();
        const Vector3 hipsBefore = culled.hips->localPosition();
        bool attacked = false;
        for (int frame = 0; frame < 100; ++frame) {
            FrameLoop::Tick();
            ExpectGameplayAsTwin(frame);
            attacked |= culled.animator->GetCurrentAnimatorStateInfo(0).IsName("Attack");
            ASSERT_EQ(culled.arm->localRotation(), armBefore);
            ASSERT_EQ(culled.hips->localPosition(), hipsBefore);
            EXPECT_TRUE(culled.animator->poseDeferred());
        }
        EXPECT_TRUE(attacked);
        const std::vector<std::string> calls = CallsOf("Culled");
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
                  (std::vector<std::string>{"Hit 2", "enter", "Hit 5", "exit"}));
        EXPECT_GT(culled.root->transform()->position().z - kBehind.z, 1.4f);  // moved by its root motion
        EXPECT_TRUE(PoseDiffersFromTwin());

        c.bringIntoSight(*this);
        FrameLoop::Tick();
        ExpectGameplayAsTwin(100);
        ExpectPoseAsTwin();
        EXPECT_FALSE(culled.animator->poseDeferred());
        EXPECT_EQ(culled.hand->isVisible(), c.drawn);
        // The renderer read the hand where the twin's hand is: the pose came before the drawing.
        EXPECT_LT(glm::length(culled.hand->readAt - twin.hand->transform()->position()), 1e-5f);
        for (int frame = 101; frame < 130; ++frame) {
            FrameLoop::Tick();
            ExpectGameplayAsTwin(frame);
            ExpectPoseAsTwin();
        }
    }
}

// The mode changed at run time, the animator stopped or destroyed while its pose waits, and the
// mode reached through the type registry by name.
TEST_F(AnimatorCulling, ModeChangesAndAnimatorsGoneWhileThePoseWaits) {
    PlaceBoth(kBehind);
    for (int i = 0; i < 20; ++i) FrameLoop::Tick();
    ASSERT_TRUE(PoseDiffersFromTwin());

    culled.animator->cullingMode = AnimatorCullingMode::AlwaysAnimate;  // unseen but always animating
    FrameLoop::Tick();
    ExpectPoseAsTwin();
    EXPECT_FALSE(culled.animator->poseDeferred());

    std::string error;
    ASSERT_TRUE(SetField(*culled.animator, "cullingMode", nlohmann::json("CullUpdateTransforms"), &error)) << error;
    EXPECT_EQ(culled.animator->cullingMode, AnimatorCullingMode::CullUpdateTransforms);
    for (int i = 0; i < 10; ++i) FrameLoop::Tick();
    ASSERT_TRUE(PoseDiffersFromTwin());
    ExpectGameplayAsTwin(30);

    // Stopped while unseen, it keeps the pose it had reached.
    culled.animator->SetEnabled(false);
    ExpectPoseAsTwin();
    culled.animator->SetEnabled(true);
    FrameLoop::Tick();
    EXPECT_TRUE(culled.animator->poseDeferred());

    // Destroyed while its pose waits: the rig then seen draws, nothing is called on the animator gone.
    DestroyImmediate(culled.animator);
    PlaceBoth(kInView);
    FrameLoop::Tick();
    EXPECT_TRUE(culled.hand->isVisible());
}

// With no culling pass in the last frame (nothing rendered) nothing is known unseen: the bones are written.
TEST_F(AnimatorCulling, WithoutARecentCullingPassTheBonesAreWritten) {
    PlaceBoth(kBehind);
    FrameLoop::Tick();
    FrameLoop::Tick();
    ASSERT_TRUE(culled.animator->poseDeferred());
    RenderSystem::Uninstall();
    FrameLoop::Tick();
    FrameLoop::Tick();
    ExpectPoseAsTwin();
    EXPECT_FALSE(culled.animator->poseDeferred());
}

}  // namespace
