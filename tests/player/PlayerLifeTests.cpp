// Damage, death, respawn, checkpoints and the character's sounds.
#include "PlayerTestScene.h"

#include "player/Checkpoint.h"
#include "player/PlayerMissionLink.h"

#include "kit/CameraShake.h"
#include "kit/RandomAudioPlayer.h"
#include "kit/ScreenFader.h"
#include "kit/SpawnEffect.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

class PlayerLife : public ::testing::Test {
protected:
    void SetUp() override { FreshRuntime(); }
    void TearDown() override { ScriptedInput::ReleaseAll(); }

    TestDamageable* AddDamageable(Rig& rig) {
        // The component joins after creation, so enable the player again to register.
        auto* d = rig.player->AddComponent<TestDamageable>();
        rig.controller->SetEnabled(false);
        rig.controller->SetEnabled(true);
        return d;
    }
    kit::RandomAudioPlayer* Voice(Rig& rig, const char* name) {
        GameObject* o = GameObject::Create(name, rig.player->transform());
        o->AddComponent<AudioSource>()->playOnAwake = false;
        auto* p = o->AddComponent<kit::RandomAudioPlayer>();
        p->defaultBank.loaded = {AudioClip::Create(std::string(name) + "Clip", 100, 1, 22050)};
        return p;
    }
};

struct TestMissionFlow : engine::Component, PlayerMissionLink {
    int mission = 0;
    int failures = 0;
    int current() const override { return mission; }
    void MissionFailed() override { ++failures; }
};

TEST_F(PlayerLife, EnablingMakesThePlayerInvulnerableAndListensForDamage) {
    Rig rig = MakeRig();
    TestDamageable* d = AddDamageable(rig);
    EXPECT_TRUE(d->invulnerable);
    ASSERT_EQ(d->receivers.size(), 1u);
    rig.controller->SetEnabled(false);
    EXPECT_TRUE(d->receivers.empty());
}

TEST_F(PlayerLife, DamageHurtsAndShakesExceptTheGrenadeTossKeepsItsAnimation) {
    Rig rig = MakeRig();
    rig.cameraObject->AddComponent<kit::CameraShake>();
    TestDamageable* d = AddDamageable(rig);
    kit::RandomAudioPlayer* hurt = Voice(rig, "HurtSource");
    rig.controller->hurtAudioPlayer = hurt;
    Settle(rig);
    auto* animator = rig.player->GetComponent<Animator>();

    d->Hit(10, rig.player->transform()->position() + Vector3(3, 0, 0));
    EXPECT_TRUE(kit::CameraShake::IsShaking());
    EXPECT_NE(hurt->lastClip(), nullptr);
    EXPECT_GT(animator->GetFloat("HurtFromX"), 2.9f);
    Steps(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hurt") ||
                animator->GetNextAnimatorStateInfo(0).IsName("Hurt"));

    Steps(40);
    kit::CameraShake::Stop();
    animator->Play("TossGrenade", 0, 0);
    Steps(2);
    d->Hit(10, rig.player->transform()->position());
    EXPECT_TRUE(kit::CameraShake::IsShaking());
    Steps(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("TossGrenade"));
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsName("Hurt"));
}

TEST_F(PlayerLife, DeathDuringAMissionGoesStraightToTheMissionFailedFlow) {
    Rig rig = MakeRig();
    TestDamageable* d = AddDamageable(rig);
    auto& flow = *GameObject::Create("GameManager")->AddComponent<TestMissionFlow>();
    flow.mission = 7;
    PlayerMissionLink::flow.Set(&flow);
    auto* checkpointObject = GameObject::Create("Checkpoint");
    checkpointObject->transform()->SetPosition({30, 0, 30});
    rig.controller->SetCheckpoint(checkpointObject->AddComponent<Checkpoint>());
    Settle(rig);
    const Vector3 where = rig.player->transform()->position();

    d->Hit(200, where);
    EXPECT_TRUE(rig.controller->respawning());
    EXPECT_TRUE(d->invulnerable);
    rig.controller->Respawn();
    EXPECT_EQ(flow.failures, 1);
    Steps(300);
    EXPECT_FALSE(kit::ScreenFader::Exists() && kit::ScreenFader::IsFading());
    EXPECT_NEAR(Vec3::Distance(rig.player->transform()->position(), where), 0.0f, 0.2f);
    EXPECT_EQ(d->resets, 0);
}

TEST_F(PlayerLife, FreeGameRespawnFadesAndPutsThePlayerBackAtTheCheckpoint) {
    Rig rig = MakeRig();
    TestDamageable* d = AddDamageable(rig);
    GameObject* effect = GameObject::Create("SpawnEffect", rig.player->transform());
    auto* spawn = effect->AddComponent<kit::SpawnEffect>();
    spawn->SetEnabled(false);

    // Walking into the checkpoint's volume makes it the respawn place.
    GameObject* checkpointObject = GameObject::Create("Checkpoint");
    checkpointObject->transform()->SetPosition({0, 1, 4});
    checkpointObject->transform()->SetEulerAngles({0, 90, 0});
    checkpointObject->AddComponent<BoxCollider>()->size = {3, 2, 1};
    auto* checkpoint = checkpointObject->AddComponent<Checkpoint>();
    Settle(rig);
    ScriptedInput::SetAxis("Vertical", 1);
    Steps(60);
    ScriptedInput::ClearAxis("Vertical");
    Steps(2);
    ASSERT_EQ(rig.controller->currentCheckpoint(), checkpoint);
    ScriptedInput::SetAxis("Vertical", 1);
    Steps(40);  // walk on, past it
    ScriptedInput::ClearAxis("Vertical");
    Steps(2);
    ASSERT_GT(rig.player->transform()->position().z, 8.0f);

    d->Hit(200, Vector3(0, 0, 0));
    Steps(1);
    // The death clip calls Respawn; the routine waits for the way out of the death state, then fades.
    bool faded = false;
    for (int i = 0; i < 400 && rig.controller->respawning(); ++i) {
        Steps(1);
        faded = faded || (kit::ScreenFader::Exists() && kit::ScreenFader::Instance()->alphaOf(kit::FadeType::Black) > 0.99f);
    }
    EXPECT_TRUE(faded);
    EXPECT_FALSE(rig.controller->respawning());  // the get-up clip called RespawnFinished
    EXPECT_EQ(d->resets, 1);
    EXPECT_NEAR(rig.player->transform()->position().z, 4.0f, 0.5f);
    EXPECT_TRUE(spawn->enabled() || spawn->progress() >= 0.0f);
}

TEST_F(PlayerLife, LandingPicksTheBankBySpeedOfTheGroundMaterial) {
    Rig rig = MakeRig({.ground = false});
    GameObject* ground = MakeGround();
    AddLook(ground, "Sand");
    kit::RandomAudioPlayer* landing = Voice(rig, "LandingSource");
    kit::MaterialAudioOverride sand;
    sand.materials = {"Sand"};
    sand.banks.resize(2);
    sand.banks[0].loaded = {AudioClip::Create("SoftLanding", 100, 1, 22050)};
    sand.banks[1].loaded = {AudioClip::Create("HardLanding", 100, 1, 22050)};
    landing->overrides.push_back(sand);
    rig.controller->landingPlayer = landing;
    Settle(rig);

    struct Case {
        float stickY;
        const char* clip;
    };
    // Below 4 units per second the soft bank, from 4 on the hard one.
    for (const Case& c : {Case{0.0f, "SoftLanding"}, Case{0.45f, "SoftLanding"}, Case{1.0f, "HardLanding"}}) {
        SCOPED_TRACE(c.stickY);
        ScriptedInput::SetAxis("Vertical", c.stickY);
        Steps(30);
        ScriptedInput::PressButton("Jump");
        Steps(3);
        ScriptedInput::ReleaseButton("Jump");
        for (int i = 0; i < 120 && !rig.controller->isGrounded(); ++i) Steps(1);
        Steps(1);  // the step after touching down plays the landing
        ASSERT_NE(landing->lastClip(), nullptr);
        EXPECT_EQ(landing->lastClip()->name(), c.clip);
        ASSERT_NE(rig.controller->currentWalkingSurface(), nullptr);
        EXPECT_EQ(rig.controller->currentWalkingSurface()->name, "Sand");
        ScriptedInput::ClearAxis("Vertical");
        Steps(5);
    }
}

}  // namespace
