// The ranged weapon through the real component: ammunition, unlimited bombs,
// scatter, the aim correction of other shooters, and the bad inputs.
#include "CombatTestScene.h"

#include "game/DataManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

#include <cmath>

using namespace engine;
using namespace saltmarrow;
using namespace combattest;

namespace {

// Each test starts from a fresh scene, but launches() is read as one shared record, so a test that
// makes several weapons counts on that record starting empty for each one.
class RangeWeaponTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
};

TEST_F(RangeWeaponTest, AmmunitionZeroIsUnlimitedFiveIsFiveShots) {
    struct Case {
        int maxAmmunition;
        int startsWith;
        int shotsOutOfTen;
    };
    // The middle value is what the counter must show straight after the weapon is made: a maximum
    // of 0 turns into the unlimited constant, while 5 and 1 are taken as they are.
    for (const Case& c : {Case{0, RangeWeapon::k_UnlimitedAmmunition, 10}, Case{5, 5, 5}, Case{1, 1, 1}}) {
        // A template and weapon are made anew per case, and this must also empty the launch
        // record: the second case expects 5 launches, not the 10 of the first plus 5.
        RangeWeapon* w = MakeWeapon(MakeRecordingTemplate(), c.maxAmmunition);
        EXPECT_EQ(w->ammunitionLeft, c.startsWith) << c.maxAmmunition;
        for (int i = 0; i < 10; ++i) w->RifleAttack(Vector3(0, 0, 1));
        EXPECT_EQ(int(RecordingProjectile::launches().size()), c.shotsOutOfTen) << c.maxAmmunition;
        // The counter goes down for the unlimited weapon too, so it stands at the constant minus
        // 10 here. A limited one stops at zero: ten pulls with 5 rounds leave 5 - 5 = 0, not -5.
        EXPECT_EQ(w->ammunitionLeft, c.startsWith - c.shotsOutOfTen);
    }
}

TEST_F(RangeWeaponTest, UnlimitedBombsMakeOnlyGrenadeLaunchersUnlimited) {
    DataManager* store = GameObject::Create("DataManager")->AddComponent<DataManager>();
    ASSERT_TRUE(store->ShopData);
    store->ShopData->boughtItems = {ItemType::beretta, ItemType::unlimitedBombs};
    // No maximum is set on these weapons, so the 5 expected for the M4 and the rpg is the
    // component's own default. The rpg row shows that the purchase covers grenades and not
    // explosives in general.
    for (auto [type, expected] : {std::pair{ItemType::grenade, RangeWeapon::k_UnlimitedAmmunition}, std::pair{ItemType::M4, 5},
                                  std::pair{ItemType::rpg, 5}}) {
        GameObject* o = GameObject::Create("Launcher");
        // The object stays inactive while the component is added, so that weaponType is set before
        // activation. The count is read right after SetActive(true) with no frame in between, so
        // it has to be worked out during activation.
        o->SetActive(false);
        auto* w = o->AddComponent<RangeWeapon>();
        w->weaponType = type;
        o->SetActive(true);
        EXPECT_EQ(w->ammunitionLeft, expected) << int(type);
    }
    store->ShopData->boughtItems.clear();
    DestroyImmediate(store->gameObject());
}

TEST_F(RangeWeaponTest, RecoilScattersShotsAtAPointWithinTwoSidewaysAndAFifthUpOrDown) {
    RangeWeapon* w = MakeWeapon(MakeRecordingTemplate());
    // With recoil 2 the sideways limit is the full 2 units and the vertical limit a tenth of it,
    // 0.2. Depth stays exact, so the scatter lies in the x-y plane here.
    w->recoil = 2;
    const Vector3 aim(10, 1, 30);
    float widest = 0, highest = 0;
    for (int i = 0; i < 300; ++i) w->Attack(aim);
    ASSERT_EQ(RecordingProjectile::launches().size(), 300u);
    for (const auto& l : RecordingProjectile::launches()) {
        EXPECT_EQ(l.kind, "Shot");
        const Vector3 off = l.value - aim;
        EXPECT_LE(std::fabs(off.x), 2.0f);
        // The small allowance is for float rounding: 1 + 0.2 minus 1 comes back as slightly more
        // than 0.2f.
        EXPECT_LE(std::fabs(off.y), 0.2f + 1e-5f);
        EXPECT_EQ(off.z, 0.0f);
        widest = std::max(widest, std::fabs(off.x));
        highest = std::max(highest, std::fabs(off.y));
    }
    // The upper limits alone would also pass if nothing scattered. These demand that some shot
    // goes beyond three quarters of each range, 1.5 of 2 and 0.15 of 0.2.
    EXPECT_GT(widest, 1.5f);
    EXPECT_GT(highest, 0.15f);
}

TEST_F(RangeWeaponTest, OtherShootersGetTheirCorrectionThePlayerNever) {
    struct Case {
        Vector3 direction;
        bool player;
        const char* kind;
        Vector3 expected;
    };
    // x is the shift to the shooter's right and y the shift upwards. For a level direction (dx, 0,
    // dz) the right side is (dz, 0, -dx), so along x it is (0, 0, -1) and the result is (1, 0.5,
    // -1). The sum is not normalized.
    const Vector3 c(1, 0.5f, 0);
    const Case cases[] = {
        {{0, 0, 1}, true, "ShotForwardFromCamera", {0, 0, 1}},
        {{0, 0, 1}, false, "ShotForward", {1, 0.5f, 1}},      // straight ahead: c.x to the right
        {{0, 0, -1}, false, "ShotForward", {-1, 0.5f, -1}},   // turned round: still to the shooter's right
        {{1, 0, 0}, false, "ShotForward", {1, 0.5f, -1}},     // along x: no 0/0, the side is along -z
        {{0, 1, 0}, false, "ShotForward", {0, 1.5f, 0}},      // straight up: only the vertical part
    };
    for (const Case& k : cases) {
        RangeWeapon* w = MakeWeapon(MakeRecordingTemplate());
        w->directionCoretion = c;
        w->RifleAttack(k.direction, k.player);
        // Stops the test before launches()[0] is read from an empty record, and also proves that
        // one attack makes one launch.
        ASSERT_EQ(RecordingProjectile::launches().size(), 1u);
        const auto& l = RecordingProjectile::launches()[0];
        EXPECT_EQ(l.kind, k.kind);
        EXPECT_NEAR(l.value.x, k.expected.x, 1e-5f) << k.direction.x << k.direction.z;
        EXPECT_NEAR(l.value.y, k.expected.y, 1e-5f);
        EXPECT_NEAR(l.value.z, k.expected.z, 1e-5f);
    }
}

TEST_F(RangeWeaponTest, LoadingPutsOneProjectileAtTheMuzzleAndALaunchDetachesIt) {
    RangeWeapon* w = MakeWeapon(MakeRecordingTemplate(), 0, Vector3(3, 1, 0));
    w->muzzleOffset = Vector3(0, 0.2f, 0.5f);
    w->LoadProjectile();
    kit::Projectile* p = w->loadedProjectile();
    ASSERT_TRUE(p);
    w->LoadProjectile();
    // A second load must leave the first projectile in place; otherwise it would stay attached to
    // the muzzle with nothing left to fire it.
    EXPECT_EQ(w->loadedProjectile(), p);  // one at a time
    EXPECT_EQ(p->transform()->parent(), w->transform());
    // The weapon stands at (3, 1, 0) and the offset is (0, 0.2, 0.5), which gives (3, 1.2, 0.5).
    EXPECT_NEAR(glm::distance(p->transform()->position(), Vector3(3, 1.2f, 0.5f)), 0.0f, 1e-5f);
    w->RifleAttack(Vector3(0, 0, 1));
    // The pointer taken before the shot is checked again, so the attack must fire the loaded
    // projectile itself and not a new one. Without a parent it no longer follows the weapon, and
    // the empty slot lets the next load go ahead.
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_NEAR(p->transform()->localScale().z, 0.6f, 1e-6f);  // bullets are thin and long
    EXPECT_EQ(w->loadedProjectile(), nullptr);
}

TEST_F(RangeWeaponTest, NoProjectileOrATargetThatIsNoNumberFiresNothingAndKeepsTheRound) {
    // The capture opens before the weapon is made, so a warning counts whether it comes from
    // activation or from an attack.
    LogCapture log(LogLevel::Warning);
    RangeWeapon* empty = MakeWeapon(nullptr, 5);
    empty->RifleAttack(Vector3(0, 0, 1));
    empty->Attack(Vector3(0, 0, 5));
    EXPECT_EQ(empty->ammunitionLeft, 5);
    EXPECT_TRUE(log.Contains("no projectile to load"));

    RangeWeapon* w = MakeWeapon(MakeRecordingTemplate(), 5);
    // Attack takes a point and RifleAttack a direction, so both ways in are tried, one with NaN
    // and one with infinity. The round must be spent only after the input has been accepted.
    w->Attack(Vector3(NAN, 0, 1));
    w->RifleAttack(Vector3(0, INFINITY, 1));
    EXPECT_EQ(w->ammunitionLeft, 5);
    EXPECT_TRUE(RecordingProjectile::launches().empty());
    EXPECT_TRUE(log.Contains("not a number"));
}

TEST_F(RangeWeaponTest, PooledBulletsComeBackAndAnExhaustedPoolSaysSoAndGrows) {
    EnemyBullet* bullet = MakeBulletTemplate(50, 1, Mask({"Enemy"}), Mask({"Props"}));
    bullet->explosionTimer = 0.1f;
    GameObject* o = GameObject::Create("Gun");
    // Pooling and its size are set while the object is inactive, so they are in place before any
    // start-up code of the weapon runs.
    o->SetActive(false);
    auto* w = o->AddComponent<RangeWeapon>();
    w->projectile = bullet;
    w->maxAmmunition = 0;
    w->useObjectPooling = true;
    w->objectPoolSize = 3;
    o->SetActive(true);
    playertest::Steps(1);  // Start makes the pool
    ASSERT_TRUE(w->projectilePool());
    LogCapture log(LogLevel::Warning);
    // Three shots empty the pool of three. The fourth finds no free bullet, so one is added and
    // the count becomes 4.
    for (int i = 0; i < 4; ++i) w->RifleAttack(Vector3(0, 0, 1));
    EXPECT_TRUE(log.Contains("is in use; the pool grows"));
    EXPECT_EQ(w->projectilePool()->count(), 4);
    playertest::Steps(10);  // each bullet's life ends after 0.1 s
    // The added bullet returns as well: all 4 are free, so growth is lasting and the next four
    // shots need no new bullet.
    EXPECT_EQ(w->projectilePool()->freeCount(), 4);
    for (int i = 0; i < 4; ++i) w->RifleAttack(Vector3(0, 0, 1));
    EXPECT_EQ(w->projectilePool()->count(), 4);  // reused, not made again
}

}  // namespace
