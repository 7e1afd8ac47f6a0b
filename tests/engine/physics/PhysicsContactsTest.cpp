/*
 * Runs small scenes in a physics world and checks which contact events come out and how bodies
 * move. A test places colliders, advances by fixed steps, then reads the pending events through
 * Sequence, which gives a string for one collider pair: upper-case letters for solid contacts,
 * lower-case for triggers, with E, S and X for enter, stay and exit. Events pile up in the world
 * until ClearEvents, so tests that look at a later phase clear first. Tables of cases cover pair
 * kinds, force modes and collision detection modes.
 */
#include "PhysicsWorldFixture.h"

namespace engine::test {
namespace {

using ContactsTest = PhysicsWorldTest;

TEST_F(ContactsTest, DynamicBodyLandingAndLeaving) {
    ColliderHandle ground = Ground();
    auto ball = Body({0, 1.5f, 0}, PhysicsShape::Sphere(0.5f));
    Steps(60);
    // Sixty steps cover the fall and a spell of rest, yet one S is expected: the string does not
    // grow with the length of the touch.
    EXPECT_EQ(Sequence(ball.collider, ground), "ES");
    // This will point into the world's pending events, so the checks on it have to come before
    // ClearEvents below.
    const PhysicsContactEvent* enter = nullptr;
    for (auto& e : world.PendingEvents())
        if (e.phase == ContactPhase::Enter) enter = &e;
    ASSERT_NE(enter, nullptr);
    EXPECT_GT(enter->pointCount, 0);
    // Relative velocity at impact points down (A is the lower slot: the ground).
    EXPECT_GT(std::abs(enter->relativeVelocity.y), 1.0f);
    world.ClearEvents();
    // A jump by SetBodyPose must end the contact just as motion would: the next step finds the
    // pair apart and reports the exit alone.
    world.SetBodyPose(ball.body, {{0, 10, 0}, {1, 0, 0, 0}});
    Steps(1);
    EXPECT_EQ(Sequence(ball.collider, ground), "X");
}

// The expected string is compared whole, except "E", which asks only that the sequence begin with
// a solid enter. otherKinematic has no effect when otherIsBody is false.
struct PairCase {
    const char* name;
    bool moverKinematic;   // the moving body
    bool moverTrigger;
    bool otherIsBody;      // else a static collider
    bool otherKinematic;
    bool otherTrigger;
    const char* expected;  // after passing through / resting
};

// Which pairs produce messages: a kinematic body sweeps through a box at rest.
TEST_F(ContactsTest, MessageRulesPerPairKind) {
    // A trigger on either side is enough for messages here, even with no dynamic body; two solids
    // need a dynamic one among them.
    const PairCase cases[] = {
        {"kinematic into static trigger", true, false, false, false, true, "esx"},
        {"kinematic trigger over static solid", true, true, false, false, false, "esx"},
        {"kinematic into static solid: nothing", true, false, false, false, false, ""},
        {"kinematic into kinematic solid: nothing", true, false, true, true, false, ""},
        {"kinematic into kinematic trigger", true, false, true, true, true, "esx"},
        {"kinematic into sleeping dynamic", true, false, true, false, false, "E"},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.Clear();
        world.SetGravity({0, 0, 0});
        auto mover = Body({-3, 0, 0}, PhysicsShape::Box({1, 1, 1}), c.moverKinematic, c.moverTrigger);
        ColliderHandle other;
        if (c.otherIsBody) other = Body({0, 0, 0}, PhysicsShape::Box({1, 1, 1}), c.otherKinematic, c.otherTrigger).collider;
        else other = StaticBox({0, 0, 0}, {1, 1, 1}, 0, c.otherTrigger);
        // The mover goes from x = -3 to 3 by 0.2 a step. Both boxes are 1 wide, so they overlap
        // while |x| is below 1, about i = 10 to 20, which leaves steps at the end for the exit.
        for (int i = 0; i <= 30; ++i) {
            world.MoveBody(mover.body, {{-3.0f + i * 0.2f, 0, 0}, {1, 0, 0, 0}});
            world.Step(kStep);
        }
        std::string seq = Sequence(mover.collider, other);
        // A dynamic box gets pushed away: the sequence starts with an enter.
        if (std::string(c.expected) == "E") EXPECT_EQ(seq.substr(0, 1), "E");
        else EXPECT_EQ(seq, c.expected);
    }
}

TEST_F(ContactsTest, DisableAndDestroyWhileTouchingSendExit) {
    world.SetGravity({0, 0, 0});
    // The zone reaches 2 units from the origin, so both spheres lie inside it. They also touch
    // each other at x = 0.5, but two kinematic solids send nothing, and the count of 2 below
    // relies on that.
    ColliderHandle zone = StaticBox({0, 0, 0}, {4, 4, 4}, 0, true);
    auto a = Body({0, 0, 0}, PhysicsShape::Sphere(0.5f), true);
    auto b = Body({1, 0, 0}, PhysicsShape::Sphere(0.5f), true);
    Steps(2);
    EXPECT_EQ(Sequence(a.collider, zone), "es");
    EXPECT_EQ(Sequence(b.collider, zone), "es");
    world.ClearEvents();
    world.SetColliderEnabled(a.collider, false);
    EXPECT_EQ(Sequence(a.collider, zone), "x");  // at once, not a step later
    world.DestroyCollider(b.collider);
    // The old handle still finds its events after the collider is gone.
    EXPECT_EQ(Sequence(b.collider, zone), "x");
    ASSERT_EQ(world.PendingEvents().size(), 2u);
    world.ClearEvents();
    // Further steps must not repeat the exits already sent.
    Steps(2);
    EXPECT_TRUE(world.PendingEvents().empty());
    // Enabled again inside: a fresh enter.
    world.SetColliderEnabled(a.collider, true);
    Steps(1);
    EXPECT_EQ(Sequence(a.collider, zone), "e");
}

TEST_F(ContactsTest, ChildCollidersReportWithTheirBody) {
    world.SetGravity({0, 0, 0});
    ColliderHandle zone = StaticBox({5, 0, 0}, {1, 1, 1}, 0, true);
    RigidbodyDesc rd;
    rd.isKinematic = true;
    BodyHandle body = world.CreateBody(rd);
    // Both poses are relative to the shared body. Events are kept per collider, so near stays
    // silent although its body has another part in the zone, which spans x = 4.5 to 5.5.
    ColliderDesc near, far;
    near.body = far.body = body;
    near.shape = far.shape = PhysicsShape::Sphere(0.25f);
    near.pose.position = {0, 0, 0};
    far.pose.position = {5, 0, 0};  // sits in the zone
    ColliderHandle cNear = world.CreateCollider(near);
    ColliderHandle cFar = world.CreateCollider(far);
    Steps(2);
    EXPECT_EQ(Sequence(cFar, zone), "es");
    EXPECT_EQ(Sequence(cNear, zone), "");
    for (auto& e : world.PendingEvents()) EXPECT_TRUE(e.bodyA == body || e.bodyB == body);
}

TEST_F(ContactsTest, LayerMatrixSeparatesLayers) {
    world.SetLayerCollision(3, 4, false);
    // The slab's top is at y = 0, so a ball it holds up settles with its centre at 0.5; a centre
    // below 0 shows the pair was skipped.
    ColliderHandle ground = StaticBox({0, -0.5f, 0}, {20, 1, 20}, 4);
    auto ball = Body({0, 1, 0}, PhysicsShape::Sphere(0.5f), false, false, 3);
    Steps(30);
    EXPECT_EQ(Sequence(ball.collider, ground), "");
    EXPECT_LT(world.GetBodyPose(ball.body).position.y, 0.0f);  // fell through
    world.SetLayerCollision(3, 4, true);
    world.SetBodyPose(ball.body, {{0, 1, 0}, {1, 0, 0, 0}});
    // Takes away the speed of the first fall, so the second drop starts from rest.
    world.SetVelocity(ball.body, {0, 0, 0});
    Steps(60);
    EXPECT_NEAR(world.GetBodyPose(ball.body).position.y, 0.5f, 0.05f);
}

TEST_F(ContactsTest, DetectCollisionsOffOnABodyStopsEverything) {
    ColliderHandle ground = Ground();
    ColliderHandle zone = StaticBox({0, 0.5f, 0}, {4, 1, 4}, 0, true);
    auto ball = Body({0, 2, 0}, PhysicsShape::Sphere(0.5f));
    world.SetDetectCollisions(ball.body, false);
    Steps(50);
    EXPECT_EQ(Sequence(ball.collider, ground), "");
    EXPECT_EQ(Sequence(ball.collider, zone), "");
    EXPECT_LT(world.GetBodyPose(ball.body).position.y, -1.0f);
    // Rays still see it.
    PhysicsRayHit hit;
    // Aim at where the ball has fallen to; Ignore keeps the trigger zone out of the answer.
    Vector3 p = world.GetBodyPose(ball.body).position;
    ASSERT_TRUE(world.Raycast(p + Vector3(0, 0, -3), {0, 0, 1}, 10, ~0, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.collider, ball.collider);
}

TEST_F(ContactsTest, ConstraintsFreezeAxes) {
    Ground();
    auto box = Body({0, 3, 0}, PhysicsShape::Box({1, 1, 1}));
    world.SetConstraints(box.body, RigidbodyConstraints::FreezePositionY);
    // Neither gravity nor the upward 5 may move the frozen axis, while x runs on: 25 steps of 0.02
    // at speed 1 give 0.5.
    world.SetVelocity(box.body, {1, 5, 0});
    Steps(25);
    PhysicsPose p = world.GetBodyPose(box.body);
    EXPECT_NEAR(p.position.y, 3.0f, 1e-4f);
    EXPECT_NEAR(p.position.x, 0.5f, 0.02f);
    world.SetConstraints(box.body, RigidbodyConstraints::FreezeAll);
    world.AddForce(box.body, {100, 100, 0}, ForceMode::Impulse);
    world.AddTorque(box.body, {0, 100, 0}, ForceMode::Impulse);
    Steps(5);
    EXPECT_NEAR(world.GetBodyPose(box.body).position.x, p.position.x, 1e-4f);
    EXPECT_NEAR(Quat::Angle(world.GetBodyPose(box.body).rotation, Quat::identity()), 0.0f, 1e-2f);
}

// Force and Impulse are divided by the mass, Force and Acceleration are scaled by the step, and
// VelocityChange is taken as it is: 0.1, 5, 0.2 and 10 in that order of naming.
struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step of dt 0.02 with mass 2 and a push of 10
};

TEST_F(ContactsTest, ForceModes) {
    world.SetGravity({0, 0, 0});
    const ForceCase cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const ForceCase& c : cases) {
        // The world is not cleared between cases, so the mode's number spaces the boxes along z to
        // keep them from touching.
        auto box = Body({0, 0, float(int(c.mode)) * 10}, PhysicsShape::Box({1, 1, 1}));
        world.SetMass(box.body, 2.0f);
        world.SetDrag(box.body, 0, 0);
        world.AddForce(box.body, {10, 0, 0}, c.mode);
        world.Step(kStep);
        EXPECT_NEAR(world.GetVelocity(box.body).x, c.expectedSpeed, 1e-3f) << int(c.mode);
    }
}

TEST_F(ContactsTest, KinematicPlatformPushesAndCarriesWithItsVelocity) {
    world.SetGravity({0, 0, 0});
    auto pusher = Body({0, 0, 0}, PhysicsShape::Box({1, 1, 1}), true);
    auto crate = Body({1.2f, 0, 0}, PhysicsShape::Box({1, 1, 1}));
    // The faces start 0.2 apart (x = 0.5 and 0.7), so at 0.04 a step contact begins around the
    // fifth step.
    for (int i = 1; i <= 25; ++i) {
        world.MoveBody(pusher.body, {{i * 0.04f, 0, 0}, {1, 0, 0, 0}});
        world.Step(kStep);
    }
    EXPECT_NEAR(world.GetBodyPose(pusher.body).position.x, 1.0f, 1e-4f);
    // The pusher's face ends at 1.5, which puts a crate without overlap at 2.0 or beyond; 1.9
    // allows slight penetration.
    EXPECT_GT(world.GetBodyPose(crate.body).position.x, 1.9f);  // pushed ahead
    EXPECT_EQ(Sequence(pusher.collider, crate.collider).substr(0, 1), "E");
}

struct CcdCase {
    CollisionDetectionMode mode;
    bool stopped;
};

TEST_F(ContactsTest, ContinuousDetectionStopsFastBodiesAtThinWalls) {
    const CcdCase cases[] = {{CollisionDetectionMode::Discrete, false},
                             {CollisionDetectionMode::Continuous, true},
                             {CollisionDetectionMode::ContinuousSpeculative, true}};
    for (const CcdCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        world.Clear();
        world.SetGravity({0, 0, 0});
        // The wall covers z = 4.95 to 5.05. The first step carries the ball from 0 to 6, so a test
        // of end positions alone finds no overlap.
        StaticBox({0, 0, 5}, {4, 4, 0.1f});
        auto shot = Body({0, 0, 0}, PhysicsShape::Sphere(0.1f));
        world.SetCollisionDetectionMode(shot.body, c.mode);
        world.SetVelocity(shot.body, {0, 0, 300});  // 6 m per step
        Steps(3);
        float z = world.GetBodyPose(shot.body).position.z;
        if (c.stopped) {
            EXPECT_LT(z, 5.0f);
        } else {
            EXPECT_GT(z, 5.0f);
        }
    }
}

}  // namespace
}  // namespace engine::test
