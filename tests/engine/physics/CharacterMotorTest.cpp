/*
 * Moves a capsule character through a bare physics world, without game objects or components, and
 * checks where it ends up and what it touched. The helpers put shapes into the fixture's one world
 * and return handles to them. MoveCharacter moves the character, with the downward pull passed in
 * as part of the displacement, while world.Step moves the other bodies. Tests that loop over cases
 * clear the world each round and make their handles anew.
 */
#include "PhysicsWorldFixture.h"

#include <cmath>

namespace engine::test {
namespace {

class CharacterMotorTest : public PhysicsWorldTest {
protected:
    // Walks `steps` fixed steps at `speed` along `dir` with sticking gravity, as
    // the player's controller does.
    int Walk(ColliderHandle ch, Vector3 dir, float speed, int steps) {
        int flags = 0;
        for (int i = 0; i < steps; ++i) {
            // With a step of 0.02 seconds, speed 5 asks for 0.1 sideways and 0.12 down each time.
            // The downward part keeps the feet on the ground; flags holds the result of the last
            // move only.
            flags = world.MoveCharacter(ch, dir * speed * kStep + Vector3(0, -6.0f * kStep, 0));
            world.Step(kStep);
        }
        return flags;
    }
    ColliderHandle Ramp(float degrees, float length = 20.0f) {
        // A slab rotated about X, rising along +Z, starting at z = 2.
        ColliderDesc d;
        d.shape = PhysicsShape::Box({6, 0.2f, length});
        float a = degrees * Mathf::Deg2Rad;
        d.pose.rotation = Quat::AngleAxis(-degrees, {1, 0, 0});
        // Puts the lower edge of the top face at ground height, so the ramp starts without a lip.
        // At 20 degrees and length 20 the centre is at y = 3.42 - 0.09 = 3.33 and z = 2 + 9.40 =
        // 11.40.
        d.pose.position = {0, std::sin(a) * length * 0.5f - 0.1f * std::cos(a), 2.0f + std::cos(a) * length * 0.5f};
        return world.CreateCollider(d);
    }
};

TEST_F(CharacterMotorTest, StandsOnFlatGroundAndIsGrounded) {
    ColliderHandle ground = Ground();
    ColliderHandle ch = Character({0, 0.5f, 0});
    int flags = 0;
    for (int i = 0; i < 30; ++i) flags = world.MoveCharacter(ch, {0, -0.2f, 0});
    EXPECT_TRUE(flags & CollisionFlags::Below);
    EXPECT_TRUE(world.IsCharacterGrounded(ch));
    EXPECT_NEAR(world.GetCharacterPosition(ch).y, 0.08f, 0.03f);  // a skin above the ground
    EXPECT_EQ(world.GetCharacterGround(ch), ground);
    // Walking on: stays grounded, covers the distance.
    Walk(ch, {1, 0, 0}, 5.0f, 50);
    EXPECT_NEAR(world.GetCharacterPosition(ch).x, 5.0f, 0.05f);
    EXPECT_TRUE(world.IsCharacterGrounded(ch));
    // Jumping up: airborne.
    flags = world.MoveCharacter(ch, {0, 0.5f, 0});
    EXPECT_FALSE(flags & CollisionFlags::Below);
    EXPECT_FALSE(world.IsCharacterGrounded(ch));
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

TEST_F(CharacterMotorTest, ClimbsSlopesUnderTheLimitOnly) {
    // The cases put the limit between 40 and 55 degrees. 150 steps at speed 4 ask for 12 units:
    // about 2 to reach the ramp, and the other 10 would rise more than 3 at 20 degrees.
    const SlopeCase cases[] = {{20, true}, {40, true}, {55, false}, {70, false}};
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        world.Clear();
        Ground();
        Ramp(c.degrees);
        ColliderHandle ch = Character({0, 0.1f, 0});
        Walk(ch, {0, 0, 1}, 4.0f, 150);
        Vector3 p = world.GetCharacterPosition(ch);
        if (c.climbs) {
            EXPECT_GT(p.y, 2.0f);
        } else {
            EXPECT_LT(p.y, 0.5f);
            EXPECT_LT(p.z, 2.5f);
        }
    }
}

struct StepCase {
    float height;
    bool climbs;
};

TEST_F(CharacterMotorTest, StepsUpOnlyUnderTheStepOffset) {
    const StepCase cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {1.0f, false}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.height);
        world.Clear();
        Ground();
        StaticBox({0, c.height * 0.5f, 5.0f}, {6, c.height, 4});  // the step's front at z = 3
        // The step offset of 0.3 lies between the cases 0.25 and 0.45. The 250 steps below ask for
        // 5 units, which ends on top of the box, as it reaches from z = 3 to 7.
        ColliderHandle ch = Character({0, 0.1f, 0}, 45.0f, 0.3f);
        // Slow walking too: the step must not depend on a big stride.
        int flags = Walk(ch, {0, 0, 1}, 1.0f, 250);
        Vector3 p = world.GetCharacterPosition(ch);
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.height + 0.08f, 0.05f);
            EXPECT_GT(p.z, 3.0f);
        } else {
            EXPECT_LT(p.y, 0.2f);
            EXPECT_LT(p.z, 3.0f);
            EXPECT_TRUE(flags & CollisionFlags::Sides);
        }
    }
}

TEST_F(CharacterMotorTest, SlidesAlongAWall) {
    Ground();
    ColliderHandle wall = StaticBox({0, 2, 3}, {20, 4, 1});  // face at z = 2.5
    ColliderHandle ch = Character({0, 0.1f, 0});
    // Diagonally into the wall: keeps the sideways part.
    int flags = Walk(ch, glm::normalize(Vector3(1, 0, 1)), 5.0f, 50);
    // The diagonal at speed 5 is 3.54 along each axis in the one second walked. X keeps nearly all
    // of it, while z stops at the wall's face less radius and skin: 2.5 - 0.5 - 0.08 = 1.92.
    Vector3 p = world.GetCharacterPosition(ch);
    EXPECT_TRUE(flags & CollisionFlags::Sides);
    EXPECT_TRUE(flags & CollisionFlags::Below);
    EXPECT_LT(p.z, 2.5f - 0.5f + 0.01f);
    EXPECT_GT(p.z, 1.8f);
    EXPECT_GT(p.x, 3.0f);
    bool hitWall = false;
    for (auto& h : world.GetCharacterHits(ch)) hitWall |= h.collider == wall;
    EXPECT_TRUE(hitWall);
}

TEST_F(CharacterMotorTest, RidesAMovingKinematicPlatform) {
    world.SetGravity({0, 0, 0});
    auto deck = Body({0, -0.25f, 0}, PhysicsShape::Box({4, 0.5f, 4}), true);
    ColliderHandle ch = Character({0, 0.1f, 0});
    for (int i = 0; i < 5; ++i) world.MoveCharacter(ch, {0, -0.1f, 0});
    ASSERT_TRUE(world.IsCharacterGrounded(ch));
    // The boat sails 2 units per second along -Z for one second.
    for (int i = 1; i <= 50; ++i) {
        world.MoveCharacter(ch, {0, -0.12f, 0});
        world.MoveBody(deck.body, {{0, -0.25f, -2.0f * i * kStep}, {1, 0, 0, 0}});
        world.Step(kStep);
    }
    // In the loop the deck moves after the character has, so one more move is needed to take up
    // the deck's last 0.04.
    world.MoveCharacter(ch, {0, -0.12f, 0});
    EXPECT_NEAR(world.GetCharacterPosition(ch).z, -2.0f, 0.05f);
    EXPECT_TRUE(world.IsCharacterGrounded(ch));
}

TEST_F(CharacterMotorTest, DetectCollisionsOffLetsBodiesThroughButStillMoves) {
    Ground();
    ColliderHandle zone = StaticBox({0, 1, 5}, {2, 2, 2}, 0, true);
    StaticBox({0, 1, -3}, {4, 2, 1});  // a wall behind
    ColliderHandle ch = Character({0, 0.1f, 0});
    CharacterDesc d = world.GetCharacterDesc(ch);
    d.detectCollisions = false;
    world.SetCharacterDesc(ch, d);
    // A crate dropped on the capsule falls through it.
    auto crate = Body({0, 3, 0}, PhysicsShape::Box({0.5f, 0.5f, 0.5f}));
    Steps(40);
    EXPECT_LT(world.GetBodyPose(crate.body).position.y, 0.5f);
    EXPECT_EQ(Sequence(ch, crate.collider), "");
    // The capsule itself is still stopped by the wall.
    Walk(ch, {0, 0, -1}, 5.0f, 40);
    // The 40 steps ask for 4 units, which would end beyond the wall. Its near face is at -2.5, and
    // the radius of 0.5 keeps the centre at about -2.
    EXPECT_GT(world.GetCharacterPosition(ch).z, -3.0f + 0.5f + 0.5f - 0.01f);
    // And triggers still see it.
    world.ClearEvents();
    world.SetCharacterPosition(ch, {0, 0.1f, 5});
    Steps(2);
    EXPECT_EQ(Sequence(ch, zone), "es");
    // Rays see it too (bullets hit the player).
    PhysicsRayHit hit;
    // The zone reaches from z = 4 to 6 around the capsule at 5, so the ray gets to the capsule
    // only because triggers are ignored.
    ASSERT_TRUE(world.Raycast({0, 1, 10}, {0, 0, -1}, 20, ~0, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.collider, ch);
}

TEST_F(CharacterMotorTest, WithCollisionsOnItBlocksAFallingCrate) {
    Ground();
    ColliderHandle ch = Character({0, 0.1f, 0});
    auto crate = Body({0, 3, 0}, PhysicsShape::Box({0.5f, 0.5f, 0.5f}));
    Steps(60);
    // On the ground the crate's centre would be at 0.25; above 1.9 it can only be lying on the
    // capsule's head.
    EXPECT_GT(world.GetBodyPose(crate.body).position.y, 1.9f);
    EXPECT_EQ(Sequence(ch, crate.collider).substr(0, 1), "E");
}

TEST_F(CharacterMotorTest, DisabledCapsuleLeavesTheWorld) {
    Ground();
    ColliderHandle ch = Character({0, 0.1f, 0});
    CharacterDesc d = world.GetCharacterDesc(ch);
    d.enabled = false;
    world.SetCharacterDesc(ch, d);
    EXPECT_FALSE(world.Raycast({0, 1, 5}, {0, 0, -1}, 20, ~0, QueryTriggerInteraction::Ignore, nullptr));
    Vector3 before = world.GetCharacterPosition(ch);
    world.MoveCharacter(ch, {1, 0, 0});
    EXPECT_EQ(world.GetCharacterPosition(ch), before);
    d.enabled = true;
    world.SetCharacterDesc(ch, d);
    EXPECT_TRUE(world.Raycast({0, 1, 5}, {0, 0, -1}, 20, ~0, QueryTriggerInteraction::Ignore, nullptr));
}

TEST_F(CharacterMotorTest, BadDisplacementDoesNotMoveIt) {
    Ground();
    ColliderHandle ch = Character({0, 0.1f, 0});
    Vector3 before = world.GetCharacterPosition(ch);
    world.MoveCharacter(ch, {std::nanf(""), 0, 0});
    // This catches a NaN position too: NaN equals nothing, itself included, so a position spoiled
    // by the bad input would fail here.
    EXPECT_EQ(world.GetCharacterPosition(ch), before);
}

}  // namespace
}  // namespace engine::test
