// Damage, death, respawn, checkpoints and the character's sounds.
#include "PlayerTestScene.h"

#include "player/Checkpoint.h"
#include "player/boats/WorldBoundary.h"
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

// Fixture for the damage, respawn and landing tests. Its helpers add the parts that the shared rig
// lacks: something that takes damage, and audio players whose choice of clip is predictable.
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
    // The bank holds a single clip, so the random choice has one outcome. With playOnAwake off, a
    // lastClip that is not null means that game code asked for the sound.
    kit::RandomAudioPlayer* Voice(Rig& rig, const char* name) {
        GameObject* o = GameObject::Create(name, rig.player->transform());
        o->AddComponent<AudioSource>()->playOnAwake = false;
        auto* p = o->AddComponent<kit::RandomAudioPlayer>();
        p->defaultBank.loaded = {AudioClip::Create(std::string(name) + "Clip", 100, 1, 22050)};
        return p;
    }
};

// A small mission flow that the tests steer by hand. Once set in PlayerMissionLink::flow it tells
// the player code which mission is running and where its spawn point is, and it counts the
// failures reported back.
struct TestMissionFlow : engine::Component, PlayerMissionLink {
    // Zero stands for the free game; the tests use nonzero values for a running mission.
    int mission = 0;
    int failures = 0;
    // While this is unset, spawnPoint() returns null, meaning that the mission has no spawn point.
    engine::Ref<engine::GameObject> spawn;
    int current() const override { return mission; }
    void MissionFailed() override { ++failures; }
    engine::GameObject* spawnPoint() const override { return spawn.get(); }
};

// Exactly one receiver is expected although the player was enabled twice: the damageable did not
// exist the first time. Disabling must take the receiver out again, or damage would still be
// reported to a disabled controller.
TEST_F(PlayerLife, EnablingMakesThePlayerInvulnerableAndListensForDamage) {
    Rig rig = MakeRig();
    TestDamageable* d = AddDamageable(rig);
    EXPECT_TRUE(d->invulnerable);
    ASSERT_EQ(d->receivers.size(), 1u);
    rig.controller->SetEnabled(false);
    EXPECT_TRUE(d->receivers.empty());
}

// Two hits are compared. Both must shake the camera, but the second lands during a grenade toss
// and must leave that animation running.
TEST_F(PlayerLife, DamageHurtsAndShakesExceptTheGrenadeTossKeepsItsAnimation) {
    Rig rig = MakeRig();
    rig.cameraObject->AddComponent<kit::CameraShake>();
    TestDamageable* d = AddDamageable(rig);
    kit::RandomAudioPlayer* hurt = Voice(rig, "HurtSource");
    rig.controller->hurtAudioPlayer = hurt;
    Settle(rig);
    auto* animator = rig.player->GetComponent<Animator>();

    // The source of damage is 3 units to the player's side along x, which is why HurtFromX should
    // come out close to 3.
    d->Hit(10, rig.player->transform()->position() + Vector3(3, 0, 0));
    EXPECT_TRUE(kit::CameraShake::IsShaking());
    EXPECT_NE(hurt->lastClip(), nullptr);
    EXPECT_GT(animator->GetFloat("HurtFromX"), 2.9f);
    Steps(2);
    // Two frames after the hit the blend into Hurt may still be under way, so it counts as either
    // the current or the next state.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hurt") ||
                animator->GetNextAnimatorStateInfo(0).IsName("Hurt"));

    Steps(40);
    // Any shake left from the first hit is ended here, so the later IsShaking check can only be
    // met by the second hit.
    kit::CameraShake::Stop();
    animator->Play("TossGrenade", 0, 0);
    Steps(2);
    d->Hit(10, rig.player->transform()->position());
    EXPECT_TRUE(kit::CameraShake::IsShaking());
    Steps(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("TossGrenade"));
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsName("Hurt"));
}

// Inside a mission, death is handed to the mission flow: one failure is reported, and there is no
// fade, no move and no damage reset.
TEST_F(PlayerLife, DeathDuringAMissionGoesStraightToTheMissionFailedFlow) {
    Rig rig = MakeRig();
    TestDamageable* d = AddDamageable(rig);
    auto& flow = *GameObject::Create("GameManager")->AddComponent<TestMissionFlow>();
    flow.mission = 7;
    PlayerMissionLink::flow.Set(&flow);
    auto* checkpointObject = GameObject::Create("Checkpoint");
    checkpointObject->transform()->SetPosition({30, 0, 30});
    // The checkpoint lies far from the player on purpose. If the free game's respawn ran by
    // mistake, the position check below would be off by dozens of units.
    rig.controller->SetCheckpoint(checkpointObject->AddComponent<Checkpoint>());
    Settle(rig);
    const Vector3 where = rig.player->transform()->position();

    d->Hit(200, where);
    EXPECT_TRUE(rig.controller->respawning());
    EXPECT_TRUE(d->invulnerable);
    // Respawn is called directly, without waiting for the death animation, and the failure must be
    // reported within that call.
    rig.controller->Respawn();
    EXPECT_EQ(flow.failures, 1);
    // Six seconds pass, so that a delayed fade or move would have time to show.
    Steps(300);
    EXPECT_FALSE(kit::ScreenFader::Exists() && kit::ScreenFader::IsFading());
    EXPECT_NEAR(Vec3::Distance(rig.player->transform()->position(), where), 0.0f, 0.2f);
    EXPECT_EQ(d->resets, 0);
}

// No mission flow is set, so this is the free game. The player walks through the checkpoint, goes
// on past it, dies and must come back to it.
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
    // Turned by 90 degrees, the box's 3 unit side lies along the walking direction, so it covers z
    // from 2.5 to 5.5.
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
    // Being beyond z = 8 is a precondition: the final check near z = 4 then proves that the player
    // was moved back.
    ASSERT_GT(rig.player->transform()->position().z, 8.0f);

    d->Hit(200, Vector3(0, 0, 0));
    Steps(1);
    // The death clip calls Respawn; the routine waits for the way out of the death state, then fades.
    bool faded = false;
    // The black screen lasts only part of the respawn, so it is looked for on every frame and
    // remembered. The limit of 400 frames, 8 s, stops the loop if the respawn never finishes.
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

// The sea's rescue: the free game's checkpoint outside missions, the mission's own places in one.
TEST_F(PlayerLife, TheSeaRescueKeepsToTheCheckpointInTheFreeGameAndToTheMissionsPlacesInOne) {
    // The checkpoint, the mission's spawn point and the later standing places lie far apart, so a
    // match within 0.2 units identifies which one RescuePoint chose.
    Rig rig = MakeRig();
    auto& flow = *GameObject::Create("GameManager")->AddComponent<TestMissionFlow>();
    PlayerMissionLink::flow.Set(&flow);
    auto* boundary = GameObject::Create("WorldBoundary")->AddComponent<WorldBoundary>();
    boundary->seaLevel = -5;  // the whole ground is dry
    boundary->radius = 1000;
    auto* checkpointObject = GameObject::Create("Checkpoint");
    checkpointObject->transform()->SetPosition({30, 0, 30});
    rig.controller->SetCheckpoint(checkpointObject->AddComponent<Checkpoint>());
    GameObject* spawn = GameObject::Create("PlayerSpawnPoint");
    spawn->transform()->SetPosition({-20, 0, 5});
    flow.spawn = spawn;
    Settle(rig);
    // Each call asks for the rescue point afresh, so the same check follows every change of
    // mission or position.
    auto near = [&](Vector3 expected) { return Vec3::Distance(boundary->RescuePoint(), expected) < 0.2f; };
    EXPECT_TRUE(near({30, 0, 30})) << "free game: the checkpoint";

    // A mission begins and the player is put at its spawn point: nothing stood on in it yet.
    flow.mission = 5;
    // No frame runs between this move and the check, so the player has not yet been grounded
    // anywhere in the mission.
    rig.player->transform()->SetPosition({-20, 0.1f, 5});
    EXPECT_TRUE(near({-20, 0, 5})) << "the mission's spawn point, not the checkpoint";
    Steps(1);  // the free game's "grounded" is of another place: no dry place from it
    EXPECT_TRUE(near({-20, 0, 5}));
    Settle(rig);
    rig.player->transform()->SetPosition({10, 0.1f, -10});
    Settle(rig);
    // Read after settling, because the player was placed 0.1 above the ground and the remembered
    // place is where it came to rest.
    const Vector3 stood = rig.player->transform()->position();
    EXPECT_TRUE(near(stood)) << "the last dry place of this mission";

    // Carried with the controller off (aboard a boat): the last step's ground is no ground here.
    rig.controller->SetEnabled(false);
    rig.controller->controlsEnabled = false;
    rig.player->transform()->SetPosition({60, 0.1f, 60});
    // There is ground below this place as well, yet with the controller off it must not count as
    // stood on, so the remembered place stays the old one.
    Steps(5);
    EXPECT_FALSE(rig.controller->isGrounded());
    EXPECT_TRUE(near(stood)) << "a place the player was carried over";
    rig.controller->SetEnabled(true);
    Settle(rig);
    EXPECT_TRUE(near(rig.player->transform()->position())) << "set down and standing again";

    flow.mission = 0;  // the mission over, the free game resumes
    EXPECT_TRUE(near({30, 0, 30})) << "the checkpoint again";
    // BringBack moves the player in the same call, with no frame in between.
    boundary->BringBack();
    EXPECT_NEAR(Vec3::Distance(rig.player->transform()->position(), {30, 0, 30}), 0, 0.2f);
}

TEST_F(PlayerLife, LandingPicksTheBankBySpeedOfTheGroundMaterial) {
    // The rig comes without its own ground, so the only surface to land on is the one given the
    // Sand material.
    Rig rig = MakeRig({.ground = false});
    GameObject* ground = MakeGround();
    AddLook(ground, "Sand");
    kit::RandomAudioPlayer* landing = Voice(rig, "LandingSource");
    kit::MaterialAudioOverride sand;
    // Voice's default bank holds LandingSourceClip. Hearing SoftLanding or HardLanding instead
    // shows that the Sand override was chosen, with the bank index then picked by speed.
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
        // The jump is held for three frames so that it reaches a physics step and the player
        // leaves the ground; otherwise the wait below would end at once.
        Steps(3);
        ScriptedInput::ReleaseButton("Jump");
        for (int i = 0; i < 120 && !rig.controller->isGrounded(); ++i) Steps(1);
        Steps(1);  // the step after touching down plays the landing
        ASSERT_NE(landing->lastClip(), nullptr);
        EXPECT_EQ(landing->lastClip()->name(), c.clip);
        ASSERT_NE(rig.controller->currentWalkingSurface(), nullptr);
        EXPECT_EQ(rig.controller->currentWalkingSurface()->name, "Sand");
        ScriptedInput::ClearAxis("Vertical");
        // The player comes to a stop here, so the next case builds up its speed from rest.
        Steps(5);
    }
}

}  // namespace
