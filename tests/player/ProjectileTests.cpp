// The projectiles through the real components in a headless scene: arming
// times, hit effects by what is hit, area damage per collider, where an
// explosion shows, the ballistic fallback, and projectiles that never hit.
#include "CombatTestScene.h"

#include "player/projectiles/Arrow.h"
#include "player/projectiles/Grenade.h"
#include "player/projectiles/TrailController.h"

#include "kit/Ballistics.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TrailRenderer.h"

#include <cmath>

using namespace engine;
using namespace saltmarrow;
using namespace combattest;

namespace {

// Taken counts from maxHitPoints, so it gives the damage since the hit points were last full, and
// a test that changes the maximum has to refill them before it measures.
class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    static void Steps(int n) { playertest::Steps(n); }
    static int Taken(const Damageable* d) { return d->maxHitPoints - d->currentHitPoints; }
};

// At 10 m/s a throw over level ground carries at most 100 / 9.81, about 10 m, so a target 1000 m
// off has no solution. The fallback doesn't normalise its direction: (0, 0.7, 1) x 10 gives (0, 7,
// 10), which is faster than the speed asked for.
TEST_F(ProjectileTest, OutOfReachTargetsStillGetAClimbingThrow) {
    const Vector3 g(0, -9.81f, 0);
    const Vector3 far = kit::BallisticVelocity(Vector3(0), Vector3(0, 0, 1000), 10, g);
    EXPECT_NEAR(far.x, 0, 1e-5f);
    EXPECT_NEAR(far.y, 7.0f, 1e-4f);  // (flat, 0.7) x speed
    EXPECT_NEAR(far.z, 10.0f, 1e-4f);
    // In reach: the flight lands on the target.
    const Vector3 from(0, 1, 0), to(12, 0, 20);
    const Vector3 v = kit::BallisticVelocity(from, to, 20, g);
    EXPECT_NEAR(glm::length(v), 20.0f, 1e-2f);
    // Gravity acts only along y, so z moves at constant speed and alone gives the flight time.
    // Putting that time into the full equation then checks x and y as well.
    const float t = (to.z - from.z) / v.z;
    const Vector3 landed = from + v * t + g * (0.5f * t * t);
    EXPECT_NEAR(glm::distance(landed, to), 0.0f, 1e-2f);
}

// The look-ahead ray sees a dummy 0.05 ahead from the first step; the hit only
// counts once the projectile is armed, and it collides physically later still.
TEST_F(ProjectileTest, EachKindArmsAfterItsOwnTime) {
    // The two counts bracket the arming time. An arrow must do no harm through step 4 (0.08 s) and
    // must have hit by step 6 (0.12 s); step 5 is left open. A bullet has no quiet steps, so the
    // loop is skipped and the first step has to hit.
    struct Case {
        const char* kind;
        int stepsNotYet;  // 0.02 s each
        int stepsHit;
        float collisionTime;
    };
    for (const Case& c : {Case{"arrow", 4, 6, 0.2f}, Case{"rocket", 1, 2, 0.05f}, Case{"bullet", 0, 1, 0.001f}}) {
        Fresh();
        Damageable* dummy = MakeDummy("Dummy", Vector3(0, 0, 0.35f), "Enemy");
        kit::Projectile* projectile = nullptr;
        if (std::string(c.kind) == "arrow") {
            GameObject* o = GameObject::Create("Arrow");
            o->SetActive(false);
            o->AddComponent<Rigidbody>()->useGravity = false;
            o->AddComponent<SphereCollider>()->radius = 0.02f;
            auto* a = o->AddComponent<Arrow>();
            a->damageAmount = 10;
            a->damageMask.value = Mask({"Enemy"});
            projectile = a;
        } else if (std::string(c.kind) == "rocket") {
            projectile = MakeRocketTemplate(0, 10, 0.5f, Mask({"Enemy"}));
        } else {
            projectile = MakeBulletTemplate(0, 10, Mask({"Enemy"}), 0);
        }
        RangeWeapon* w = MakeWeapon(projectile, 0, Vector3(0, 0.9f, 0));
        w->RifleAttack(Vector3(0, 0, 1));
        for (int i = 0; i < c.stepsNotYet; ++i) {
            Steps(1);
            EXPECT_EQ(Taken(dummy), 0) << c.kind << " step " << i + 1;
        }
        // Only the remaining steps are run, 6 - 4 = 2 for the arrow. The damage must be exactly
        // one blow of 10, so a second hit would fail as well.
        Steps(c.stepsHit - c.stepsNotYet);
        EXPECT_EQ(Taken(dummy), 10) << c.kind;
    }
}

TEST_F(ProjectileTest, CollisionsStartAfterTheArmingDelay) {
    GameObject* o = GameObject::Create("Arrow");
    // The arrow is switched off as a template, so the search below is meant to find the one the
    // weapon fired.
    o->SetActive(false);
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = false;
    o->AddComponent<SphereCollider>();
    o->AddComponent<Arrow>();
    RangeWeapon* w = MakeWeapon(o->GetComponent<Arrow>(), 0, Vector3(0, 50, 0));
    w->RifleAttack(Vector3(0, 0, 1));
    auto* flying = FindObjectOfType<Arrow>();
    ASSERT_TRUE(flying);
    // The checks stand at steps 9 and 11, on either side of 0.2 s. Step 10 falls right on that
    // time, where rounding in the summed steps could decide the result.
    Steps(9);  // 0.18 s
    EXPECT_FALSE(flying->m_RigidBody->detectCollisions);
    Steps(2);  // 0.22 s
    EXPECT_TRUE(flying->m_RigidBody->detectCollisions);
}

TEST_F(ProjectileTest, BulletEffectsFollowWhatIsHit) {
    struct Case {
        const char* target;  // a wall on the obstruct layers, a person, anything else damageable
        int effect0, effect1;
    };
    for (const Case& c : {Case{"wall", 0, 0}, Case{"people", 1, 0}, Case{"barrel", 0, 1}}) {
        Fresh();
        const std::string what = c.target;
        if (what == "wall") MakeWall(Vector3(0, 1, 5), Vector3(4, 4, 0.5f), "Props");
        // A wall has no damage component, so `d` stays null and the damage check further down is
        // passed over.
        Damageable* d = what == "wall" ? nullptr
                                       : MakeDummy("Target", Vector3(0, 0, 5), what == "people" ? "Enemy" : "Vehicle",
                                                   what == "people" ? "People" : "");
        EnemyBullet* bullet = MakeBulletTemplate(40, 7, Mask({"Enemy", "Vehicle"}), Mask({"Props"}));
        // The order matters: the first effect is expected on people, the second on other
        // damageable things, and a wall on the obstruct layers shows neither.
        bullet->hitEffects = {MakeEffectTemplate("HitPeople"), MakeEffectTemplate("HitOther")};
        RangeWeapon* w = MakeWeapon(bullet, 0, Vector3(0, 1, 0));
        w->RifleAttack(Vector3(0, 0, 1));
        // At 40 m/s, 15 steps (0.3 s) cover 12 m. The bullet has then reached the target 5 m
        // ahead, while its effect is still within its 2 s.
        Steps(15);
        EXPECT_EQ(CountObjects("HitPeople"), c.effect0) << what;
        EXPECT_EQ(CountObjects("HitOther"), c.effect1) << what;
        if (d) {
            EXPECT_EQ(Taken(d), 7) << what;
        }
        EXPECT_FALSE(FindObjectOfType<EnemyBullet>()) << what << ": the bullet is gone";
        Steps(110);  // effects last 2 s
        EXPECT_EQ(CountObjects("HitPeople") + CountObjects("HitOther"), 0) << what;
    }
}

TEST_F(ProjectileTest, AnExplosionDamagesEachColliderInRangeOnce) {
    // A character with two colliders in range gets two blows; two dummies one each.
    GameObject* big = GameObject::Create("Ogre");
    big->SetLayer(LayerMask::NameToLayer("Enemy"));
    big->transform()->SetPosition(Vector3(2, 0, 10));
    auto* d = big->AddComponent<Damageable>();
    // Both blows land in the same explosion, so any invulnerability after the first would swallow
    // the second and the total would be 25 instead of 50.
    d->invulnerabiltyTime = 0;
    d->maxHitPoints = 1000;
    // This comes after the maximum is raised, so the hit points are filled to 1000 and Taken
    // starts at 0.
    d->ResetDamage();
    for (float y : {0.5f, 1.5f}) {
        GameObject* part = GameObject::Create("Part", big->transform());
        part->SetLayer(LayerMask::NameToLayer("Enemy"));
        part->transform()->SetLocalPosition(Vector3(0, y, 0));
        part->AddComponent<BoxCollider>()->size = Vector3(0.5f);
    }
    Damageable* left = MakeDummy("Left", Vector3(-2, 0, 10));
    Damageable* right = MakeDummy("Right", Vector3(0, 0, 12));
    Damageable* away = MakeDummy("Away", Vector3(0, 0, 30));
    // The rocket flies down the middle, between Ogre and Left at x = 2 and -2, and bursts on Right
    // near z = 12. Both are then under 3 m away, inside the radius of 4, while Away is some 18 m
    // behind.
    EnemyRocket* rocket = MakeRocketTemplate(30, 25, 4, Mask({"Enemy"}));
    rocket->explosionEffect = MakeEffectTemplate("Boom");
    RangeWeapon* w = MakeWeapon(rocket, 0, Vector3(0, 1, 0));
    w->RifleAttack(Vector3(0, 0, 1));
    Steps(40);
    EXPECT_EQ(Taken(d), 50);
    EXPECT_EQ(Taken(left), 25);
    EXPECT_EQ(Taken(right), 25);
    EXPECT_EQ(Taken(away), 0);
    EXPECT_EQ(CountObjects("Boom"), 1);  // one explosion
}

TEST_F(ProjectileTest, AnExplosionOnTheGroundShowsThereWithinAHundredBelow) {
    struct Case {
        float height;
        bool onGround;
    };
    for (const Case& c : {Case{50, true}, Case{150, false}}) {
        Fresh();
        MakeWall(Vector3(0, -0.5f, 0), Vector3(100, 1, 100), "Environment");
        // With speed 0 the rocket hangs where it was fired until its timer of 0.05 s sets it off,
        // so the height of the burst is the height of the case.
        EnemyRocket* rocket = MakeRocketTemplate(0, 1, 1, Mask({"Enemy"}));
        rocket->vfxOnGround = true;
        rocket->explosionTimer = 0.05f;
        rocket->explosionEffect = MakeEffectTemplate("Blast");
        RangeWeapon* w = MakeWeapon(rocket, 0, Vector3(0, c.height, 0));
        w->RifleAttack(Vector3(0, 0, 1));
        Steps(5);
        GameObject* shown = nullptr;
        for (GameObject* o : AllSceneObjects(false))
            if (o->name().rfind("Blast", 0) == 0) shown = o;
        ASSERT_TRUE(shown) << c.height;
        const float y = shown->transform()->position().y;
        // The ground's top is at y = 0, so a blast moved down to it shows 0.1 above the surface.
        // From 150 the ground is too far below, and the effect stays at the rocket's own height.
        if (c.onGround) EXPECT_NEAR(y, 0.1f, 1e-3f);
        else EXPECT_NEAR(y, c.height, 1e-3f);
    }
}

TEST_F(ProjectileTest, AGrenadeBouncesUntilItsFuseThenHurtsEveryoneNear) {
    MakeWall(Vector3(0, -0.5f, 0), Vector3(100, 1, 100), "Environment");
    Damageable* a = MakeDummy("A", Vector3(5.5f, 0, 10));
    Damageable* b = MakeDummy("B", Vector3(9.5f, 0, 10));
    GameObject* o = GameObject::Create("Bomb");
    o->SetActive(false);
    o->SetLayer(LayerMask::NameToLayer("Projectile"));
    o->AddComponent<Rigidbody>()->drag = 2;
    o->AddComponent<SphereCollider>()->radius = 0.12f;
    auto* grenade = o->AddComponent<Grenade>();
    grenade->projectileSpeed = 14;
    grenade->damageAmount = 40;
    grenade->explosionRadius = 5;
    grenade->explosionTimer = 2.5f;
    grenade->damageMask.value = Mask({"Enemy"});
    grenade->explosionVFX = MakeEffectTemplate("BombBlast");
    RangeWeapon* w = MakeWeapon(grenade, 3, Vector3(7, 1.5f, 0));
    w->weaponType = ItemType::grenade;
    // The argument is a point, midway between the two dummies, whereas RifleAttack is given a
    // direction. Each dummy stands 2 m to one side, which leaves 3 m of the blast radius for where
    // the grenade rolls.
    w->Attack(Vector3(7.5f, 0, 10));
    Steps(140);  // the fuse burns 2.5 s
    EXPECT_EQ(w->ammunitionLeft, 2);
    EXPECT_EQ(Taken(a), 40);
    EXPECT_EQ(Taken(b), 40);
    EXPECT_EQ(CountObjects("BombBlast"), 1);
    // A grenade may still be found, as the weapon has two left, but it must not be one that was
    // launched.
    EXPECT_FALSE(FindObjectOfType<Grenade>() && FindObjectOfType<Grenade>()->launched());
}

TEST_F(ProjectileTest, AProjectileThatLeavesTheWorldIsRemovedWithALogLine) {
    LogCapture log(LogLevel::Warning);
    EnemyBullet* bullet = MakeBulletTemplate(3000, 1, Mask({"Enemy"}), 0);
    GameObject* o = GameObject::Create("Gun");
    o->SetActive(false);
    auto* w = o->AddComponent<RangeWeapon>();
    w->projectile = bullet;
    w->useObjectPooling = true;
    // The pool settings are in place before the weapon is switched on, and one step runs before
    // the first shot.
    w->objectPoolSize = 2;
    o->SetActive(true);
    Steps(1);
    w->RifleAttack(Vector3(1, 0, 0));
    Steps(150);  // 3000 m/s for 3 s is past the edge of the world
    EXPECT_TRUE(log.Contains("left the world"));
    // Both projectiles are free again, so the lost bullet went back to the pool and was not
    // destroyed; otherwise the pool would shrink with each miss.
    EXPECT_EQ(w->projectilePool()->freeCount(), 2);
}

TEST_F(ProjectileTest, TrailsStartEmptyEachTimeAProjectileIsSwitchedOn) {
    GameObject* o = GameObject::Create("Tracer");
    auto* trail = o->AddComponent<TrailRenderer>();
    auto* ctl = o->AddComponent<TrailController>();
    ctl->trailTime = 0.15f;
    Steps(2);
    EXPECT_NEAR(trail->time(), 0.15f, 1e-6f);
    o->SetActive(false);
    // Switching off clears the points and the time at once, with no step between. Points kept from
    // the last flight would draw a streak from the old place to the new one.
    EXPECT_LE(trail->time(), 0.0f);
    EXPECT_EQ(trail->positionCount(), 0);
    o->SetActive(true);
    // Right after switching on the time is still zero or less; `trailTime` comes back only within
    // the next two steps, when a reused projectile has already been moved to its start.
    EXPECT_LE(trail->time(), 0.0f);
    Steps(2);
    EXPECT_NEAR(trail->time(), 0.15f, 1e-6f);
}

}  // namespace
