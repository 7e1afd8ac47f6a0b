/*
 * Builds colliders, bodies and characters in a physics world, advances it in equal steps and
 * condenses the contacts between two colliders into a short string. Tests keep the handles the
 * builders return, call Steps, then pass two of them to Sequence.
 */
#pragma once
// Small scenes for the physics world tests.
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace engine::test {

class PhysicsWorldTest : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for each test, so no collider or event carries over.
    PhysicsWorld world;
    // Fifty steps make 1.0 of simulated time.
    static constexpr float kStep = 0.02f;

    ColliderHandle StaticBox(Vector3 center, Vector3 size, int layer = 0, bool trigger = false) {
        ColliderDesc d;
        d.shape = PhysicsShape::Box(size);
        d.pose.position = center;
        d.layer = layer;
        d.isTrigger = trigger;
        return world.CreateCollider(d);
    }
    ColliderHandle StaticSphere(Vector3 center, float radius, int layer = 0, bool trigger = false) {
        ColliderDesc d;
        d.shape = PhysicsShape::Sphere(radius);
        d.pose.position = center;
        d.layer = layer;
        d.isTrigger = trigger;
        return world.CreateCollider(d);
    }
    ColliderHandle Ground(float y = 0.0f, float size = 100.0f) {
        // Centred half its thickness down so that the top face lies at y: Ground(2) spans 1 to 2.
        return StaticBox({0, y - 0.5f, 0}, {size, 1.0f, size});
    }
    struct BodyWithCollider {
        BodyHandle body;
        ColliderHandle collider;
    };
    BodyWithCollider Body(Vector3 position, PhysicsShape shape, bool kinematic = false, bool trigger = false,
                          int layer = 0) {
        RigidbodyDesc rd;
        rd.pose.position = position;
        rd.isKinematic = kinematic;
        // The body must exist first, since the collider descriptor takes its handle; only the body
        // is given the position.
        BodyHandle b = world.CreateBody(rd);
        ColliderDesc cd;
        cd.shape = shape;
        cd.body = b;
        cd.isTrigger = trigger;
        cd.layer = layer;
        return {b, world.CreateCollider(cd)};
    }
    ColliderHandle Character(Vector3 position, float slopeLimit = 45.0f, float stepOffset = 0.3f) {
        CharacterDesc d;
        d.position = position;
        // Half the height of 2 above the origin, so position marks the feet.
        d.center = {0, 1, 0};
        d.height = 2.0f;
        d.radius = 0.5f;
        d.slopeLimit = slopeLimit;
        d.stepOffset = stepOffset;
        return world.CreateCharacter(d);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kStep);
    }

    /// Events between `a` and `b` (either order) as a compact string: "E" enter,
    /// "S" stay (runs collapse to one), "X" exit; lower case for triggers.
    std::string Sequence(ColliderHandle a, ColliderHandle b) {
        std::string out;
        for (const PhysicsContactEvent& e : world.PendingEvents()) {
            if (!((e.a == a && e.b == b) || (e.a == b && e.b == a))) continue;
            char c = e.phase == ContactPhase::Enter ? 'E' : e.phase == ContactPhase::Stay ? 'S' : 'X';
            if (e.trigger) c = char(c - 'A' + 'a');
            // Only stays collapse, so a repeated enter or exit remains visible: enter, stay, stay,
            // exit gives "ESX".
            if (!out.empty() && out.back() == c && (c == 'S' || c == 's')) continue;
            out += c;
        }
        return out;
    }
};

}  // namespace engine::test
