// The player's fighting side through the real components on the game's rig:
// weapon cycling, the shotgun, the fire-rate latch, the grenade request, the
// ammunition display, melee blows and auto-aim.
#include "CombatTestScene.h"

#include "player/CameraPlayerFollow.h"
#include "player/weapons/MeleeWeapon.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

using namespace engine;
using namespace saltmarrow;
using namespace combattest;

namespace {

// Builds a player rig for each test, arms it by hand and drives PlayerController either through
// its animation events, called directly, or through scripted input and stepped frames. Carry
// appends a firearm whose default projectile template records its launches, and Shots reads how
// many were recorded. The tests that run a table of cases call SetUp again for each one, so that
// rig and launch record start afresh; anything fetched from the old rig must not be used after
// that.
class PlayerCombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fresh();
        rig = playertest::MakeRig();
        rig.controller->canAttack = true;
    }
    // Scripted keys and axes stay held until released, whichever rig is in place.
    void TearDown() override { ScriptedInput::ReleaseAll(); }

    // Appends, so a gun's index is the order of the Carry calls. An ammunition of 0 means
    // unlimited. Without a projectile the gun gets a recording template, which Shots depends on.
    RangeWeapon* Carry(ItemType type, int ammunition, kit::Projectile* projectile = nullptr, const char* tag = nullptr) {
        GameObject* o = GameObject::Create(std::string("Gun") + std::to_string(int(type)), rig.player->transform());
        // Kept inactive while the fields are filled, so that the component starts up with its
        // final type, ammunition and projectile.
        o->SetActive(false);
        if (tag) o->SetTag(tag);
        auto* w = o->AddComponent<RangeWeapon>();
        w->weaponType = type;
        w->maxAmmunition = ammunition;
        w->projectile = projectile ? projectile : MakeRecordingTemplate();
        o->SetActive(true);
        rig.controller->rangedWeapons.emplace_back(w);
        return w;
    }
    int Shots() const { return int(RecordingProjectile::launches().size()); }

    playertest::Rig rig;
};

TEST_F(PlayerCombatTest, NextWeaponKeepsTheOnlyFirearmAndSaysSoWhenThereIsNone) {
    Carry(ItemType::beretta, 0);
    Carry(ItemType::M4, 0);
    Carry(ItemType::rpg, 0);
    // Only the M4, at index 1, is in the list. From there the second search finds neither the rpg
    // nor the beretta available and stays on 1.
    rig.controller->missionItems() = {ItemType::M4};
    rig.controller->NextWeapon();
    EXPECT_EQ(rig.controller->activeRangedWeaponIndex, 1);
    rig.controller->NextWeapon();
    EXPECT_EQ(rig.controller->activeRangedWeaponIndex, 1);

    rig.controller->missionItems().clear();
    LogCapture log(LogLevel::Error);
    rig.controller->NextWeapon();
    rig.controller->NextWeapon();
    int said = 0;
    for (const auto& l : log.Lines()) said += l.text.find("Didn't find any avaible weapon!") != std::string::npos;
    EXPECT_EQ(said, 2);  // once per call
}

TEST_F(PlayerCombatTest, TheShotgunFiresSixPelletsAndCountsShells) {
    RangeWeapon* gun = Carry(ItemType::remington, 60, nullptr, "Shotgun");
    rig.controller->missionItems() = {ItemType::remington};
    rig.controller->activeRangedWeaponIndex = 0;
    GameObject* label = ui::CreateUiObject("Ammo");
    rig.controller->ammunitonText = label->AddComponent<ui::Text>();
    playertest::Steps(1);
    // The label counts shells, not pellets: 60 / 6 = 10, and after one shot 54 / 6 = 9.
    EXPECT_EQ(rig.controller->ammunitonText->text, "10");
    rig.controller->RifleAttackStart();
    EXPECT_EQ(Shots(), 6);
    EXPECT_EQ(gun->ammunitionLeft, 54);
    for (const auto& l : RecordingProjectile::launches()) EXPECT_EQ(l.kind, "ShotForwardFromCamera");
    playertest::Steps(1);
    EXPECT_EQ(rig.controller->ammunitonText->text, "9");
}

TEST_F(PlayerCombatTest, FiringEventsCloserThanTheLatchFireOnce) {
    struct Case {
        int framesApart;  // of 0.01 s
        int shots;
    };
    // One frame is 10 ms and falls inside the latch; three frames are 30 ms and lie past it. The
    // second case expects 2 launches, not 3, so it relies on SetUp clearing the launch of the
    // first.
    for (const Case& c : {Case{1, 1}, Case{3, 2}}) {
        SetUp();
        Time::SetClockMode(Time::ClockMode::Virtual, 0.01f);
        Carry(ItemType::M4, 0);
        rig.controller->missionItems() = {ItemType::M4};
        rig.controller->activeRangedWeaponIndex = 0;
        rig.controller->RifleAttackStart();
        playertest::Steps(c.framesApart);
        rig.controller->RifleAttackStart();
        EXPECT_EQ(Shots(), c.shots) << c.framesApart * 10 << " ms apart";
    }
}

TEST_F(PlayerCombatTest, TheGrenadeIsRequestedOnlyWithNothingElseGoingOnAndBombsLeft) {
    struct Case {
        const char* held;
        int grenades;
        bool requested;
    };
    // The held text is searched for parts: G, Fire1 and Fire2 are pressed as input, while shooting
    // calls the firing event instead. The first row is the one that may throw; each later row
    // changes one thing about it.
    const Case cases[] = {{"G", 3, true}, {"G+Fire1", 3, false}, {"G+Fire2", 3, false}, {"G+shooting", 3, false},
                          {"G", 0, false}, {"", 3, false}};
    for (const Case& c : cases) {
        SetUp();
        Carry(ItemType::M4, 0);
        rig.controller->missionItems() = {ItemType::M4};
        GameObject* o = GameObject::Create("Bombs", rig.player->transform());
        o->SetActive(false);
        auto* launcher = o->AddComponent<RangeWeapon>();
        launcher->weaponType = ItemType::grenade;
        launcher->maxAmmunition = c.grenades;
        o->SetActive(true);
        // Set after activation, which would turn a maximum of 0 into an unlimited count. The row
        // with 0 bombs needs a count that is really empty.
        launcher->ammunitionLeft = c.grenades;
        rig.controller->grenadeHolder = launcher;
        playertest::Settle(rig);
        const std::string held = c.held;
        if (held.find('G') != std::string::npos) ScriptedInput::PressKey("G");
        if (held.find("Fire1") != std::string::npos) ScriptedInput::PressButton("Fire1");
        if (held.find("Fire2") != std::string::npos) ScriptedInput::PressButton("Fire2");
        if (held.find("shooting") != std::string::npos) rig.controller->RifleAttackStart();
        playertest::Steps(2);
        EXPECT_EQ(rig.player->GetComponent<Animator>()->GetBool("Grenade"), c.requested) << c.held << " " << c.grenades;
        // TearDown runs once, after the last row, so keys are let go here before the next.
        ScriptedInput::ReleaseAll();
    }
}

TEST_F(PlayerCombatTest, AnUnlimitedLauncherShowsNoCount) {
    GameObject* o = GameObject::Create("Bombs", rig.player->transform());
    o->SetActive(false);
    auto* launcher = o->AddComponent<RangeWeapon>();
    launcher->maxAmmunition = 0;
    o->SetActive(true);
    rig.controller->grenadeHolder = launcher;
    rig.controller->grenadeAmmunition = ui::CreateUiObject("BombCount")->AddComponent<ui::Text>();
    // A marker text: an empty label afterwards shows that the controller wrote it, not that it was
    // left alone.
    rig.controller->grenadeAmmunition->text = "?";
    playertest::Steps(1);
    EXPECT_EQ(rig.controller->grenadeAmmunition->text, "");
    // The launcher started with a maximum of 0, so its count still holds the unlimited value. The
    // label now shows that number, so the maximum, not the count, decides whether anything is
    // shown.
    launcher->maxAmmunition = 4;
    playertest::Steps(1);
    EXPECT_EQ(rig.controller->grenadeAmmunition->text, std::to_string(RangeWeapon::k_UnlimitedAmmunition));
}

TEST_F(PlayerCombatTest, AnEventForAWeaponNotHeldSaysSoAndLeavesNothingStuck) {
    LogCapture log(LogLevel::Warning);
    // The rig carries no weapons here, so each event finds nothing to act on.
    rig.controller->RifleAttackStart();
    rig.controller->MeleeAttackStart(1);
    rig.controller->ThrowGrenade();
    rig.controller->MeleeAttackEnd();
    rig.controller->RifleAttackEnd();
    EXPECT_TRUE(log.Contains("no firearm in hand"));
    EXPECT_TRUE(log.Contains("no melee weapon in hand"));
    EXPECT_TRUE(log.Contains("no grenade launcher"));
    playertest::Steps(5);
    ScriptedInput::SetAxis("Vertical", 1);
    const Vector3 before = rig.player->transform()->position();
    playertest::Steps(20);
    EXPECT_GT(glm::distance(rig.player->transform()->position(), before), 1.0f);  // the swing did not freeze it
}

TEST_F(PlayerCombatTest, AMeleeSwingHitsEachVictimOncePerSwing) {
    GameObject* blade = GameObject::Create("Cutlass", rig.player->transform());
    blade->SetActive(false);
    auto* sword = blade->AddComponent<MeleeWeapon>();
    sword->weaponType = ItemType::sword;
    sword->damage = 15;
    sword->targetLayers.value = Mask({"Enemy"});
    // The victim stands at z 1.3, between sphere centres at 1 and 1.5. With the player at the
    // origin facing +z, the arm is about 0.42 from the first centre and 0.36 from the second, both
    // within 0.6.
    sword->attackPoints = {AttackPoint{0.6f, Vector3(0, 1, 1), nullptr}, AttackPoint{0.6f, Vector3(0, 1, 1.5f), nullptr}};
    rig.controller->meleeWeapons.emplace_back(sword);
    rig.controller->missionItems() = {ItemType::sword};
    // A victim with two colliders in reach of both hit spheres.
    Damageable* victim = MakeDummy("Skeleton", Vector3(0, 0, 1.3f));
    GameObject* arm = GameObject::Create("Arm", victim->transform());
    arm->SetLayer(LayerMask::NameToLayer("Enemy"));
    arm->transform()->SetLocalPosition(Vector3(0.3f, 1, 0));
    arm->AddComponent<BoxCollider>()->size = Vector3(0.3f);
    rig.controller->activeMeleeWeaponIdex = 0;
    rig.controller->controlsEnabled = false;  // keep the controller from hiding the blade outside a combo
    blade->SetActive(true);
    sword->SetOwner(rig.player);
    rig.controller->MeleeAttackStart(0);
    for (int i = 0; i < 10; ++i) {
        blade->SetActive(true);
        playertest::Steps(1);
    }
    // Ten frames with two colliders and two spheres could land many blows; 15 is exactly one, so a
    // victim already hit is skipped for the rest of the swing.
    EXPECT_EQ(victim->maxHitPoints - victim->currentHitPoints, 15);
    rig.controller->MeleeAttackEnd();
    rig.controller->ResetMeleeHits();
    rig.controller->MeleeAttackStart(1);
    blade->SetActive(true);
    playertest::Steps(1);
    EXPECT_EQ(victim->maxHitPoints - victim->currentHitPoints, 30);
    EXPECT_TRUE(sword->throwingHit);
}

// Auto-aim with a camera 5 above the ground looking along +z and targets 20 ahead.
TEST_F(PlayerCombatTest, AutoAimPicksOnlyEnemiesInTheConeJustBelowTheAxisAndInView) {
    struct Case {
        const char* what;
        float degrees;
        float below;
        bool cover, ally;
        bool picked;
    };
    // Below is measured down from the camera's height of 5, so 3 puts the target at 2 and -0.5
    // puts it at 5.5. The first two rows bracket the cone's edge between 2.4 and 2.6 degrees,
    // about 0.84 and 0.91 to the side at 20 ahead.
    const Case cases[] = {
        {"2.4 degrees, 3 below", 2.4f, 3, false, false, true},
        {"2.6 degrees", 2.6f, 3, false, false, false},
        {"above the axis", 2.0f, -0.5f, false, false, false},
        {"5.5 below", 2.0f, 5.5f, false, false, false},
        {"behind cover", 2.0f, 3, true, false, false},
        {"an ally", 2.0f, 3, false, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        GameObject* holder = GameObject::Create("Characters");
        GameObject* allies = GameObject::Create("Allies");
        rig.controller->characterHolder = holder;
        rig.controller->alliedCharacterHolder = allies;
        rig.controller->viewBlockerLayerMask.value = Mask({"Props"});
        GameObject* cam = GameObject::Create("AimCamera");
        cam->transform()->SetPosition(Vector3(0, 5, 0));
        rig.player->transform()->SetPosition(Vector3(0, 0, 0));
        const float rad = c.degrees * Mathf::Deg2Rad;
        GameObject* target = GameObject::Create("Target", (c.ally ? allies : holder)->transform());
        target->transform()->SetPosition(Vector3(20 * std::sin(rad), 5 - c.below, 20 * std::cos(rad)));
        // The wall fills heights 0 to 4 at z 10. A line from 1.4 above the player to 1.4 above the
        // target, which is at 2, passes there at (1.4 + 3.4) / 2 = 2.4 and is cut.
        if (c.cover) MakeWall(Vector3(0, 2, 10), Vector3(6, 4, 0.5f));
        Physics::SyncTransforms();
        EXPECT_EQ(rig.controller->AutoAimEnemy(cam, PlayerController::k_AutoAimCone) == target, c.picked) << c.what;
    }
}

TEST_F(PlayerCombatTest, AutoAimSnapsCharacterAndCameraOntoTheTargetUnlessTheViewIsDragged) {
    GameObject* holder = GameObject::Create("Characters");
    rig.controller->characterHolder = holder;
    playertest::Settle(rig);
    Transform* cam = rig.camera->transform();
    GameObject* target = GameObject::Create("Skeleton", holder->transform());
    // 2 degrees to the right of the crosshair and 1.5 below the view axis.
    target->transform()->SetPosition(cam->position() + cam->forward() * 20.0f +
                                     cam->right() * (20.0f * std::tan(2.0f * Mathf::Deg2Rad)) - cam->up() * 1.5f);

    // This static flag stands for a drag of the view; while it is set the angle must stay 0, even
    // with a target inside the cone.
    CameraPlayerFollow::horizontalInputDetected = true;
    playertest::Steps(1);
    EXPECT_EQ(rig.controller->autoAimAngle, 0.0f);

    CameraPlayerFollow::horizontalInputDetected = false;
    const float headingBefore = std::atan2(rig.player->transform()->forward().x, rig.player->transform()->forward().z);
    playertest::Steps(1);
    EXPECT_EQ(rig.controller->enemy.get(), target);
    EXPECT_NEAR(rig.controller->autoAimAngle, 2.0f, 0.5f);
    const float headingAfter = std::atan2(rig.player->transform()->forward().x, rig.player->transform()->forward().z);
    // Headings wrap at 180: from 179 to -179 is a turn of 2 degrees, where a plain difference
    // would give 358.
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(headingBefore * Mathf::Rad2Deg, headingAfter * Mathf::Rad2Deg)), 1.0f);
    playertest::Steps(3);
    EXPECT_LT(rig.controller->autoAimAngle, 1.0f);  // locked on: little left to turn
}

}  // namespace

namespace {

TEST_F(PlayerCombatTest, HoldingFireShootsThroughTheFiringAnimation) {
    Carry(ItemType::M4, 0);
    rig.controller->missionItems() = {ItemType::M4};
    rig.controller->NextWeapon();
    playertest::Settle(rig);
    // No firing event is called by hand, so the shots have to come from the animation that the
    // held button starts.
    ScriptedInput::PressButton("Fire1");
    playertest::Steps(40);  // 0.8 s: the firing clip loops at the weapon's fire rate
    ScriptedInput::ReleaseAll();
    EXPECT_GE(Shots(), 2);
}

}  // namespace
