// The damage component: which hits count, what its listeners hear and when,
// and the vehicle smoke.
#include "PlayerTestScene.h"

#include "player/damage/Damageable.h"
#include "player/damage/HealthBar.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

// Anything other than DEAD is logged as damaged, so a fatal hit of 25 reads "first:dead:25". The
// log pointer starts null and must be set before the first message arrives.
struct Recorder : MessageReceiver {
    std::string name;
    std::vector<std::string>* log = nullptr;
    void OnReceiveMessage(MessageType type, Component*, const DamageMessage& msg) override {
        log->push_back(name + (type == MessageType::DEAD ? ":dead:" : ":damaged:") + std::to_string(msg.amount));
    }
};

// The four listeners of each target write into the one events list in the order they are called,
// so comparing the whole vector checks both which events came and their order.
class DamageableTest : public ::testing::Test {
protected:
    void SetUp() override { FreshRuntime(); }

    Damageable* Make(int hitPoints, float invulnerability, const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create("Target");
        go->SetTag(tag);
        auto* d = go->AddComponent<Damageable>();
        d->maxHitPoints = hitPoints;
        d->invulnerabiltyTime = invulnerability;
        d->OnDeath.AddListener([this] { events.push_back("death"); });
        d->OnReceiveDamage.AddListener([this] { events.push_back("damage"); });
        d->OnHitWhileInvulnerable.AddListener([this] { events.push_back("blocked"); });
        d->OnBecomeVulnerable.AddListener([this] { events.push_back("vulnerable"); });
        Steps(1);  // Start: full hit points
        // Drops whatever the starting frame added, including events from targets of earlier cases
        // that are still in the scene.
        events.clear();
        return d;
    }
    // The default source lies 5 units along +z, straight in front of an unturned target.
    static DamageMessage Hit(int amount, Vector3 source = {0, 0, 5}) {
        DamageMessage m;
        m.amount = amount;
        m.damageSource = source;
        return m;
    }
    int Deaths() const { return static_cast<int>(std::count(events.begin(), events.end(), "death")); }
    std::vector<std::string> events;
};

// No frame runs between the two hits, so no game time passes. With a window of 0.5 s the second is
// blocked and 100 - 10 leaves 90; a zero or negative window lets both through and leaves 80.
TEST_F(DamageableTest, InvulnerabilityWindowWithinOneFrame) {
    struct Case {
        float invulnerability;
        int hitPointsAfterTwoHits;
        std::vector<std::string> events;
    } cases[] = {
        {0.5f, 90, {"damage", "blocked"}},
        {0.0f, 80, {"damage", "damage"}},
        {-1.0f, 80, {"damage", "damage"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invulnerability);
        Damageable* d = Make(100, c.invulnerability);
        d->ApplyDamage(Hit(10));
        d->ApplyDamage(Hit(10));
        EXPECT_EQ(d->currentHitPoints, c.hitPointsAfterTwoHits);
        EXPECT_EQ(events, c.events);
        events.clear();
    }
}

TEST_F(DamageableTest, BecomesVulnerableAfterItsWindowOfGameTime) {
    Damageable* d = Make(100, 0.5f);
    d->ApplyDamage(Hit(10));
    Steps(20);  // 0.4 s
    EXPECT_TRUE(d->isInvulnerable());
    // Thirty frames of 0.02 s make 0.6 s, past the 0.5 s window, and the "vulnerable" event has
    // come exactly once.
    Steps(10);
    EXPECT_FALSE(d->isInvulnerable());
    EXPECT_EQ(events, (std::vector<std::string>{"damage", "vulnerable"}));
    d->ApplyDamage(Hit(10));
    EXPECT_EQ(d->currentHitPoints, 80);
}

// Two channels are told at different times: message receivers hear of the death inside
// ApplyDamage, while OnDeath waits for the frame to end. The first hit leaves 20 - 25 = -5, and
// later hits change neither that number nor the message count.
TEST_F(DamageableTest, DeathIsToldOnceAtTheEndOfTheFrameAndTheCorpseIgnoresHits) {
    Damageable* d = Make(20, 0.0f);
    std::vector<std::string> messages;
    Recorder first, second;
    first.name = "first";
    second.name = "second";
    // Sharing one log shows that receivers are called in the order they were added.
    first.log = second.log = &messages;
    d->AddDamageMessageReceiver(&first);
    d->AddDamageMessageReceiver(&second);
    d->AddDamageMessageReceiver(&first);  // once only

    d->ApplyDamage(Hit(25));
    EXPECT_EQ(Deaths(), 0) << "death waits for the end of the frame";
    EXPECT_TRUE(d->hasScheduledDeath());
    EXPECT_EQ(messages, (std::vector<std::string>{"first:dead:25", "second:dead:25"}));
    d->ApplyDamage(Hit(5));
    Steps(1);
    EXPECT_EQ(Deaths(), 1);
    d->ApplyDamage(Hit(5));
    Steps(2);
    EXPECT_EQ(Deaths(), 1);
    EXPECT_EQ(d->currentHitPoints, -5);
    EXPECT_EQ(messages.size(), 2u);

    // A reset brings the corpse back to its full 20, so the next hit is ordinary damage again.
    // With the first receiver removed, the last message comes from the second.
    d->ResetDamage();
    EXPECT_EQ(d->currentHitPoints, 20);
    d->RemoveDamageMessageReceiver(&first);
    d->ApplyDamage(Hit(5));
    EXPECT_EQ(messages.back(), "second:damaged:5");
}

// A hit of 10 on 10 leaves exactly zero, which already counts as death. Disabling comes before the
// frame ends, so the scheduled death is held, not lost, and is told in the first frame after
// enabling.
TEST_F(DamageableTest, ADisabledComponentKeepsItsDeathUntilEnabledAgain) {
    Damageable* d = Make(10, 0.0f);
    d->ApplyDamage(Hit(10));
    d->SetEnabled(false);
    Steps(3);
    EXPECT_EQ(Deaths(), 0);
    d->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Deaths(), 1);
}

TEST_F(DamageableTest, HitConeLetsOnlyHitsFromItsSideThrough) {
    // The angle is the full width of the cone, so 90 allows 45 degrees to either side, edge
    // included. A source at (5, 0, 5) is at 45 degrees and counts; (5, 0, 4) is at about 51 and
    // does not. The rotation turns the middle of the cone: 180 points it at -z, 90 at +x.
    struct Case {
        float angle, rotation;
        Vector3 source;
        bool counts;
    } cases[] = {
        {360, 360, {0, 0, -5}, true},  // the default: from anywhere
        {90, 0, {0, 0, 5}, true},      // in front
        {90, 0, {0, 0, -5}, false},    // behind
        {90, 0, {5, 0, 5}, true},      // 45 degrees off, on the edge
        {90, 0, {5, 0, 4}, false},     // just outside
        {90, 0, {0, 40, 5}, true},     // height does not count
        {90, 180, {0, 0, -5}, true},   // the cone turned round
        {90, 90, {5, 0, 0}, true},     // turned to the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << "/" << c.rotation << " from " << c.source.x << "," << c.source.z);
        Damageable* d = Make(100, 0.5f);
        d->hitAngle = c.angle;
        d->hitForwardRotation = c.rotation;
        d->ApplyDamage(Hit(10, c.source));
        EXPECT_EQ(d->currentHitPoints, c.counts ? 90 : 100);
        EXPECT_EQ(d->isInvulnerable(), c.counts) << "an ignored hit starts no window";
        EXPECT_EQ(events.empty(), !c.counts);
        events.clear();
        // Removes the target and runs a frame, so the next case starts without it.
        Destroy(d->gameObject());
        Steps(1);
    }
}

TEST_F(DamageableTest, GodModeIgnoresEverything) {
    Damageable* d = Make(100, 0.0f);
    std::vector<std::string> messages;
    Recorder r;
    r.name = "r";
    r.log = &messages;
    d->AddDamageMessageReceiver(&r);
    d->SetGod(true);
    // Ten times the target's hit points, yet neither listeners nor receivers hear anything, and no
    // invulnerability window opens.
    d->ApplyDamage(Hit(1000));
    Steps(1);
    EXPECT_EQ(d->currentHitPoints, 100);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(d->isInvulnerable());
}

TEST_F(DamageableTest, ZeroAndNegativeAmountsStillCountAndNegativeHeals) {
    Damageable* d = Make(100, 0.0f);
    d->ApplyDamage(Hit(0));
    EXPECT_EQ(d->currentHitPoints, 100);
    // The flag is up right after a hit even with a window of zero, yet the next hit in the same
    // frame still counts. On its own, isInvulnerable does not tell whether a hit will be refused.
    EXPECT_TRUE(d->isInvulnerable());
    // Subtracting -15 gives 115, above the maximum of 100: healing through damage is not capped.
    d->ApplyDamage(Hit(-15));
    EXPECT_EQ(d->currentHitPoints, 115);
    EXPECT_EQ(events, (std::vector<std::string>{"damage", "damage"}));
}

// Converting NaN or an out-of-range float to int is undefined in C++, so DamageAmount must handle
// them first: NaN becomes 0 and the infinities become large numbers of the same sign. Ordinary
// values round to the nearest whole number, 12.6 to 13 and -3.2 to -3.
TEST_F(DamageableTest, ComputedAmountsNeverBecomeUndefined) {
    EXPECT_EQ(DamageAmount(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(DamageAmount(12.6f), 13);
    EXPECT_EQ(DamageAmount(-3.2f), -3);
    EXPECT_GT(DamageAmount(std::numeric_limits<float>::infinity()), 1000000);
    EXPECT_LT(DamageAmount(-std::numeric_limits<float>::infinity()), -1000000);
}

// The limit behaves like the whole number 33 with a strict comparison: 33 left of 100 does not
// smoke, 32 does. A fatal hit that leaves -10 smokes as well.
TEST_F(DamageableTest, VehicleSmokesBelowAThirdOnce) {
    struct Case {
        int leftAfterHit;
        bool smokes;
    } cases[] = {{33, false}, {32, true}, {-10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftAfterHit);
        Damageable* d = Make(100, 0.0f, "Vehicle");
        d->ApplyDamage(Hit(100 - c.leftAfterHit));
        EXPECT_EQ(d->smokeSpawned, c.smokes);
        // The smoke hangs under the target as a child, already there when ApplyDamage returns.
        EXPECT_EQ(d->transform()->childCount(), c.smokes ? 1 : 0);
        if (c.smokes) {
            // Back at 100, a hit of 90 leaves 10, well under the limit again, but the reset does
            // not allow a second smoke.
            d->ResetDamage();
            d->ApplyDamage(Hit(90));
            EXPECT_EQ(d->transform()->childCount(), 1) << "smokes once only";
        }
        Destroy(d->gameObject());
        Steps(1);
    }
    // The same heavy hit without the "Vehicle" tag makes no smoke, so the tag decides.
    Damageable* boat = Make(100, 0.0f, "Untagged");
    boat->ApplyDamage(Hit(90));
    EXPECT_FALSE(boat->smokeSpawned);
}

TEST_F(DamageableTest, HealthBarShowsDamageTakenOnAHundredPointScale) {
    Damageable* d = Make(100, 0.0f);
    GameObject* bar = GameObject::Create("HealthBar");
    auto* image = bar->AddComponent<ui::Image>();
    auto* health = bar->AddComponent<HealthBar>();
    health->healthHolder = image;
    health->representedDamageable = d;
    // The test does the wiring itself: the bar changes when its method is called from the damage
    // event. A hit of 30 then fills 30 / 100 = 0.3.
    d->OnReceiveDamage.AddListener([health, d] { health->ChangeHitPointUI(d); });
    Steps(2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
    d->ApplyDamage(Hit(30));
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.3f);
    // A null argument must leave the bar at 0.3, neither crashing nor emptying it.
    health->ChangeHitPointUI(nullptr);  // as scene wiring calls it
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.3f);
}

}  // namespace
