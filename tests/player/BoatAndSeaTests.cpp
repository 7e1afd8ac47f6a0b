// Landing boats, escorts and the sea, through the real components with the player rig.
#include "CombatTestScene.h"

#include "player/boats/BoatTransform.h"
#include "player/boats/ChangeParent.h"
#include "player/boats/Sea.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

using namespace engine;
using namespace saltmarrow;
using namespace combattest;

namespace {

class BoatTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
};

// The boats sail against their forward direction, so yaw names where the stern of the motion
// points: yaw 180 makes a boat travel toward +z.
GameObject* MakeBoat(const std::string& name, Vector3 at, float yaw) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(at);
    o->transform()->SetRotation(Quat::Euler(0, yaw, 0));
    return o;
}

TEST_F(BoatTest, BoatsSailBackwardAlongTheirHullsAndTakeThePlayerAboard) {
    for (float yaw : {0.0f, 90.0f, 225.0f}) {
        // SetUp has already called this once; calling it for each yaw keeps the boats and the
        // player of one pass out of the next.
        Fresh();
        playertest::Rig rig = playertest::MakeRig({.position = {0, 20.1f, 0}, .ground = false});
        GameObject* lead = MakeBoat("Boat", Vector3(0, 20, 0), yaw);
        // The extra 40 degrees tell the escort's own heading from the lead's. Sailing along the
        // lead's instead would put it about 1 m off after 1.5 m, far beyond the tolerance below.
        GameObject* escort = MakeBoat("Escort", Vector3(10, 20, 0), yaw + 40);
        GameObject* sunk = MakeBoat("Sunk", Vector3(-10, 20, 0), yaw);
        auto* boat = lead->AddComponent<BoatTransform>();
        // One escort that stays, one that is destroyed under way and one null entry: the list must
        // cope with all three.
        boat->boats = {escort, sunk, nullptr};
        const Vector3 leadBack = -lead->transform()->forward(), escortBack = -escort->transform()->forward();
        // A step is 0.02 s, so 27 steps make 0.54 s, just past the wait.
        playertest::Steps(27);  // 0.5 s: the boarding wait
        ASSERT_TRUE(boat->start) << yaw;
        EXPECT_FALSE(rig.controller->enabled());
        EXPECT_FALSE(rig.controller->controlsEnabled);
        EXPECT_EQ(rig.player->transform()->parent(), lead->transform());
        EXPECT_FALSE(rig.player->GetComponent<CharacterController>()->enabled());
        // Destroyed at once, so the very next step already meets a dead entry in the list.
        DestroyImmediate(sunk);  // sunk on the way: it drops out, the others sail on
        const Vector3 leadAt = lead->transform()->position(), escortAt = escort->transform()->position();
        const Vector3 playerAt = rig.player->transform()->position();
        playertest::Steps(50);  // 1 s
        EXPECT_NEAR(glm::distance(lead->transform()->position(), leadAt + leadBack * 2.0f), 0, 1e-3f) << yaw;
        EXPECT_NEAR(glm::distance(escort->transform()->position(), escortAt + escortBack * 1.5f), 0, 1e-3f) << yaw;
        // The player's own controllers are off, so this motion comes from being a child of the
        // lead boat: it covers the lead's 2 m, not the escort's 1.5 m.
        EXPECT_NEAR(glm::distance(rig.player->transform()->position(), playerAt + leadBack * 2.0f), 0, 1e-2f) << yaw;
        // Both the null entry and the destroyed boat have been dropped, which leaves the escort.
        EXPECT_EQ(boat->boats.size(), 1u);
    }
}

TEST_F(BoatTest, AtTheExitPointThePlayerGoesAshoreAndTheDoorsOpen) {
    playertest::Rig rig = playertest::MakeRig({.position = {0, 0.1f, 0}});
    // The player needs a body here so that the freeze on boarding and its release ashore can be
    // read from the constraints.
    auto* body = rig.player->AddComponent<Rigidbody>();
    body->isKinematic = true;
    GameObject* lead = MakeBoat("Boat", Vector3(0, 0, 0), 180);  // sails toward +z
    lead->AddComponent<Rigidbody>()->isKinematic = true;
    auto* hull = lead->AddComponent<BoxCollider>();
    hull->isTrigger = true;
    hull->size = Vector3(2, 1, 4);
    GameObject* doors = GameObject::Create("Doors", lead->transform());
    auto* boat = lead->AddComponent<BoatTransform>();
    boat->boatDoors = doors;
    GameObject* exit = GameObject::Create("Beach");
    exit->SetTag("ExitPoint");  // any tag containing ExitPoint would do
    exit->transform()->SetPosition(Vector3(0, 0, 6));
    auto* volume = exit->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = Vector3(6, 4, 1);
    playertest::Steps(27);
    ASSERT_TRUE(boat->start);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    // The hull's leading end starts at z = 2 and the exit volume begins at z = 5.5. At 2 m/s the
    // 3.5 m between them take 1.75 s, about 88 steps, so 200 is only a cap that keeps a boat that
    // misses the exit from looping forever.
    for (int i = 0; i < 200 && boat->start; ++i) playertest::Steps(1);
    EXPECT_FALSE(boat->start);
    EXPECT_TRUE(rig.controller->enabled());
    EXPECT_TRUE(rig.controller->controlsEnabled);
    EXPECT_EQ(rig.player->transform()->parent(), nullptr);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    EXPECT_TRUE(rig.player->GetComponent<CharacterController>()->enabled());
    const float stoppedAt = lead->transform()->position().z;
    // 2.4 s for the doors to finish turning, during which the boat must not drift at all, hence
    // the exact comparison.
    playertest::Steps(120);
    EXPECT_EQ(lead->transform()->position().z, stoppedAt);
    // The angle is local because the doors hang on a hull that is itself turned by 180 degrees.
    EXPECT_NEAR(doors->transform()->localEulerAngles().x, 81.0f, 1.0f);
}

TEST_F(BoatTest, TheSeaDeals500UnlessThePlayerIsInvulnerable) {
    playertest::Rig rig = playertest::MakeRig({.position = {0, 3, 0}, .ground = false});
    rig.player->SetTag("Player");
    auto* damage = rig.player->AddComponent<Damageable>();
    // With 1000 points a single hit of 500 leaves 500, so one hit can be told from none and from
    // two.
    damage->maxHitPoints = 1000;
    damage->invulnerabiltyTime = 5;
    damage->ResetDamage();
    GameObject* water = GameObject::Create("Sea");
    water->transform()->SetPosition(Vector3(0, -1, 0));
    auto* box = water->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Centred at y = -1 and 2 high, the water reaches from y = -2 up to y = 0.
    box->size = Vector3(50, 2, 50);
    auto* sea = water->AddComponent<Sea>();
    playertest::Steps(1);
    damage->SetInvulnerable(true);  // just enabled or just off the boat
    // At most 0.8 s, well inside the 5 s window, so the player enters the water while still
    // invulnerable.
    for (int i = 0; i < 40 && rig.player->transform()->position().y > -0.5f; ++i) playertest::Steps(1);
    EXPECT_EQ(damage->currentHitPoints, 1000);
    // Out again, and back in once the window has passed.
    damage->invulnerabiltyTime = 0.5f;
    rig.player->transform()->SetPosition(Vector3(0, 6, 0));
    // These 0.16 s keep the player in the air, so the assertion below sees the window closed
    // before the water is touched again.
    playertest::Steps(8);
    ASSERT_FALSE(damage->isInvulnerable()) << damage->timeSinceLastHit() << " y " << rig.player->transform()->position().y;
    // Stops at the first change of hit points, so the check below sees the result of one hit.
    for (int i = 0; i < 60 && damage->currentHitPoints == 1000; ++i) playertest::Steps(1);
    EXPECT_EQ(damage->currentHitPoints, 500);
    (void)sea;
}

TEST_F(BoatTest, CharactersInAContainerJoinTheHostileHolderAfterASecond) {
    GameObject* holder = GameObject::Create("Characters");
    holder->SetTag("Characters");
    GameObject* box = GameObject::Create("Ambush");
    // Kept inactive while it is filled, so that the component first becomes active with its three
    // children in place.
    box->SetActive(false);
    for (const char* n : {"A", "B", "C"}) GameObject::Create(n, box->transform());
    box->AddComponent<ChangeParent>();
    box->SetActive(true);
    // 45 steps are 0.9 s, still too early; the 10 after them bring it to 1.1 s, when all three
    // must have moved.
    playertest::Steps(45);
    EXPECT_EQ(holder->transform()->childCount(), 0);
    playertest::Steps(10);
    ASSERT_EQ(holder->transform()->childCount(), 3);
    EXPECT_EQ(holder->transform()->GetChild(0)->gameObject()->name(), "C");  // last child first
}

}  // namespace
