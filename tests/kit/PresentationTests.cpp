// Camera shake, timeline players and the random audio player.
#include "KitTestSupport.h"

#include "kit/CameraRig.h"
#include "kit/CameraShake.h"
#include "kit/LinkedStateBehaviour.h"
#include "kit/RandomAudioPlayer.h"
#include "kit/TimelinePlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

class PresentationTest : public KitTest {};

// Samples the camera position while the frame renders.
Vector3 g_seenAtRender;
TEST_F(PresentationTest, CameraShakeMovesTheCameraOnlyWhileRenderingAndFades) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 5, -10});
    auto* shake = cam->AddComponent<kit::CameraShake>();
    // The probe reads the position in the render stage, where the shake offset is applied; code
    // that looks after the tick sees the camera back in its place.
    const int probe = FrameLoop::AddSystem(FrameStage::Render, "probe", [cam] { g_seenAtRender = cam->transform()->position(); });
    FrameLoop::Tick();
    kit::CameraShake::Shake(0.5f, 0.4f);
    EXPECT_TRUE(kit::CameraShake::IsShaking());
    FrameLoop::Tick();
    EXPECT_GT(Vec3::Distance(g_seenAtRender, {0, 5, -10}), 0.0f);
    // The first argument of Shake, 0.5, bounds how far the camera may stray from its place.
    EXPECT_LE(Vec3::Distance(g_seenAtRender, {0, 5, -10}), 0.5f);
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 5, -10));  // game code sees the real place
    // 30 frames are 0.5 s, past the 0.4 s the shake lasts.
    FrameLoop::Step(30);
    EXPECT_FALSE(shake->shaking());
    EXPECT_EQ(g_seenAtRender, Vector3(0, 5, -10));
    kit::CameraShake::Shake(1, 10);
    // Stop ends a shake that would have run for another 10 s.
    kit::CameraShake::Stop();
    EXPECT_FALSE(kit::CameraShake::IsShaking());
    FrameLoop::RemoveSystem(probe);
}

TEST_F(PresentationTest, CameraRigAxisHookAndExtensionStages) {
    EXPECT_FALSE(kit::CameraRigInput::hasCustomAxisInput());
    // The installed function answers for each axis name in place of the default input; setting
    // null takes it out again.
    kit::CameraRigInput::SetAxisInputFunction([](const std::string& axis) { return axis == "Mouse X" ? 2.5f : 0.0f; });
    EXPECT_FLOAT_EQ(kit::CameraRigInput::GetInputAxis("Mouse X"), 2.5f);
    EXPECT_FLOAT_EQ(kit::CameraRigInput::GetInputAxis("Mouse Y"), 0.0f);
    kit::CameraRigInput::SetAxisInputFunction(nullptr);
    EXPECT_FALSE(kit::CameraRigInput::hasCustomAxisInput());

    // An extension that shifts the camera sideways after the aim stage, in the camera's frame.
    struct Shift : kit::CameraRigExtension {
        void PostPipelineStageCallback(kit::RigCamera&, kit::CameraStage stage, kit::CameraState& s, float) override {
            // The callback is told which stage it is called for, and the correction is added to,
            // not set, so the check on the stage keeps it to one shift per pass. Turning (1, 0, 0)
            // by the final orientation makes it the camera's right, not the world's.
            if (stage == kit::CameraStage::Aim) s.positionCorrection += s.finalOrientation() * Vector3(1, 0, 0);
        }
    };
    GameObject* target = GameObject::Create("Target");
    GameObject* camObj = GameObject::Create("RigCam");
    auto* rig = camObj->AddComponent<kit::RigCamera>();
    rig->follow = target->transform();
    rig->lookAt = target->transform();
    // The target stands at the origin, so this offset puts the camera at z = -5 facing the target;
    // the extension then adds 1 along x.
    rig->followOffset = {0, 0, -5};
    camObj->AddComponent<Shift>();
    FrameLoop::Tick();
    EXPECT_NEAR(camObj->transform()->position().x, 1.0f, 1e-4f);  // looking along +Z, right is +X
    EXPECT_NEAR(camObj->transform()->position().z, -5.0f, 1e-4f);
}

// A 2 s cutscene. The activation track shows the ship from 0.5 to 1.5 s, and the control track,
// with activeDuringClips false, keeps the component off for the full length. The teleport track
// and the animation clip without a state are there to draw a warning each, without spoiling the
// other tracks.
const char* kCutscene = R"({
  "duration": 2,
  "tracks": [
    {"type": "activation", "target": "Ship", "clips": [{"start": 0.5, "end": 1.5}]},
    {"type": "control", "target": "Player", "component": "CameraShake", "activeDuringClips": false, "clips": [{"start": 0, "end": 2}]},
    {"type": "audio", "target": "Player", "clips": [{"start": 1, "clip": "Audio/NoSuchSound"}]},
    {"type": "teleport", "target": "Player"},
    {"type": "animation", "target": "Player", "clips": [{"start": 1}]}
  ]})";

TEST_F(PresentationTest, TimelinePlaysPausesResumesAndPutsThingsBack) {
    GameObject* ship = GameObject::Create("Ship");
    GameObject* player = GameObject::Create("Player");
    auto* control = player->AddComponent<kit::CameraShake>();
    // The capture has to be open before the timeline is read, since the warnings checked below
    // come from that step.
    LogCapture log(LogLevel::Warning);
    auto* director = GameObject::Create("Director")->AddComponent<kit::TimelinePlayer>();
    director->SetTimeline(kit::TimelineAsset::FromJson(nlohmann::json::parse(kCutscene), "Cutscene"));
    EXPECT_TRUE(log.Contains("unknown type 'teleport'"));
    EXPECT_TRUE(log.Contains("animation clip without a state"));
    EXPECT_FLOAT_EQ(director->duration(), 2);

    int stops = 0;
    director->stopped.Add([&] { ++stops; });

    FrameLoop::Tick();  // Start: plays on awake (the first frame has no time step)
    EXPECT_EQ(director->state(), kit::PlayState::Playing);
    EXPECT_FALSE(ship->activeSelf());  // before its clip
    EXPECT_FALSE(control->enabled());  // switched off for the whole cutscene
    // 40 frames bring the time to about 0.67 s, inside the ship's clip from 0.5 to 1.5 s.
    FrameLoop::Step(40);
    EXPECT_TRUE(ship->activeSelf());
    director->Pause();
    const float held = director->time();
    // A full second passes while paused, and the time must not move at all.
    FrameLoop::Step(60);
    EXPECT_FLOAT_EQ(director->time(), held);
    EXPECT_EQ(director->state(), kit::PlayState::Paused);
    director->Resume();
    // 60 more frames reach about 1.67 s: past the end of the ship's clip but before the 2 s end,
    // so the ship is hidden while the timeline still plays.
    FrameLoop::Step(60);
    EXPECT_FALSE(ship->activeSelf());
    // 30 more frames would reach about 2.17 s, so the end at 2 s is crossed.
    FrameLoop::Step(30);  // past the end: stops and puts things back
    EXPECT_EQ(director->state(), kit::PlayState::Stopped);
    EXPECT_EQ(stops, 1);
    // The ship was hidden when the timeline ended; it is active again because that was its state
    // before playing. The same goes for the component the control track switched off.
    EXPECT_TRUE(ship->activeSelf());
    EXPECT_TRUE(control->enabled());
}

TEST_F(PresentationTest, RandomAudioPlayerPicksBanksByMaterial) {
    GameObject* feet = GameObject::Create("FootstepSource");
    auto* player = feet->AddComponent<kit::RandomAudioPlayer>();
    ASSERT_NE(player->audioSource(), nullptr);  // brings its own source
    auto clip = [](const char* name) { return AudioClip::Create(name, 100, 1, 22050); };
    // Clips made in memory go straight into loaded, so the test needs no sound files.
    player->defaultBank.loaded = {clip("sand1"), clip("sand2")};
    kit::MaterialAudioOverride wood;
    wood.materials = {"Wood"};
    // The second argument of PlayRandomClip picks one of these banks by index: 0 is the soft step,
    // 1 the hard one.
    wood.banks.resize(2);
    wood.banks[0].loaded = {clip("woodSoft")};
    wood.banks[1].loaded = {clip("woodHard")};
    player->overrides.push_back(wood);

    std::set<std::string> heard;
    // With two clips and no immediate repeat the picks must alternate, so six plays are certain to
    // hear both whatever the random numbers are.
    for (int i = 0; i < 6; ++i) {
        auto c = player->PlayRandomClip();
        ASSERT_NE(c, nullptr);
        heard.insert(c->name());
        EXPECT_EQ(player->audioSource()->clip, c);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"sand1", "sand2"}));  // never the same twice running, so both
    // The material carries the name listed in the override, which is what selects the wood banks.
    Material planks(ShadingModel::Lit, "Wood");
    EXPECT_EQ(player->PlayRandomClip(&planks, 1)->name(), "woodHard");
    EXPECT_EQ(player->PlayRandomClip(&planks, 0)->name(), "woodSoft");
    // Wood has banks 0 and 1 only. Which of the two default clips comes is random, so just the
    // common start of their names is compared.
    EXPECT_EQ(player->PlayRandomClip(&planks, 7)->name().substr(0, 4), "sand");  // no such bank: default
    EXPECT_EQ(player->PlayRandomClip(nullptr, 1)->name().substr(0, 4), "sand");
    EXPECT_TRUE(player->canPlay);
    EXPECT_FALSE(player->playing);
}

TEST_F(PresentationTest, RandomAudioPlayerOnASwitchedOffSourceStaysQuietWithoutWarnings) {
    GameObject* feet = GameObject::Create("Steps");
    auto* player = feet->AddComponent<kit::RandomAudioPlayer>();
    player->defaultBank.loaded = {AudioClip::Create("sand", 100, 1, 22050)};
    player->audioSource()->SetEnabled(false);
    LogCapture log(LogLevel::Warning);
    // Playing through a disabled source has to be skipped quietly, since a footstep may well fall
    // in a moment when the source is off.
    player->PlayRandomClip();
    EXPECT_FALSE(player->audioSource()->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    player->audioSource()->SetEnabled(true);
    player->PlayRandomClip();
    EXPECT_EQ(player->audioSource()->clip->name(), "sand");
}

// The link between state behaviours and a component of the animator's object.
class Brain : public Component {
public:
    int thinks = 0;
};
// The update goes through component() without a null check, so it relies on the base class to make
// no call once the linked component is gone.
class ThinkBehaviour : public kit::LinkedStateBehaviour<Brain> {
    void OnLinkedStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++component()->thinks; }
};

TEST_F(PresentationTest, LinkedBehavioursCallTheirComponentWhileItLives) {
    // The type name has to be registered before the controller is read, because the JSON refers to
    // the behaviour by that name.
    StateBehaviourRegistry::Instance().Register<ThinkBehaviour>("ThinkBehaviour");
    GameObject* npc = GameObject::Create("Npc");
    auto* animator = npc->AddComponent<Animator>();
    // The one state lists the behaviour twice. That makes two instances, so Initialise links 2 of
    // them and each update counts 2 thinks.
    animator->SetController(AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": [{"name": "Base Layer",
        "stateMachine": {"states": [{"name": "Idle", "behaviours": [{"type": "ThinkBehaviour"}, {"type": "ThinkBehaviour"}]}]}}]})"),
                                                         "npc", nullptr));
    auto* brain = npc->AddComponent<Brain>();
    EXPECT_EQ(kit::LinkedStateBehaviour<Brain>::Initialise(animator, brain), 2);
    FrameLoop::Step(4);  // the first evaluation enters the state, the next three update it
    // Three updates with two behaviours each make 6; entering the state adds none.
    EXPECT_EQ(brain->thinks, 6);
    Destroy(brain);
    // Without the base class's check these updates would write to the destroyed component's
    // counter.
    FrameLoop::Step(3);  // no calls into a destroyed component
    EXPECT_EQ(animator->GetBehaviour<ThinkBehaviour>()->component(), nullptr);
}

}  // namespace
