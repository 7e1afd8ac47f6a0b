/*
 * Keeps a character capsule in the physics world in step with its component and transform. Move
 * first carries edited fields and outside position changes into the world, then runs the motion
 * there and copies the resulting position back to the transform. SimpleMove adds a fall speed of
 * its own and goes through Move. The physics handle must be valid for any of this; without one,
 * Move only warns and the queries answer false or None.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

CharacterDesc CharacterController::Desc() const {
    CharacterDesc d;
    d.position = transform()->position();
    d.center = center;
    d.height = height;
    d.radius = radius;
    d.slopeLimit = slopeLimit;
    d.stepOffset = stepOffset;
    d.skinWidth = skinWidth;
    d.minMoveDistance = minMoveDistance;
    d.detectCollisions = detectCollisions;
    d.enabled = true;
    d.layer = gameObject()->layer();
    // Desc is const, so the cast strips const from this to let the world entry point back to its
    // controller.
    d.userData = const_cast<CharacterController*>(this);
    return d;
}

// Writes the description only when a compared field differs, so an unchanged controller costs just
// the read. A new tunable must be added both to Desc and to this comparison, or later edits to it
// will not reach the world.
void CharacterController::SyncDesc() {
    if (!physicsHandle().valid()) return;
    PhysicsWorld& w = PhysicsSystem::Instance().world();
    CharacterDesc now = w.GetCharacterDesc(physicsHandle());
    CharacterDesc want = Desc();
    want.position = now.position;  // the transform is synced separately
    if (want.center != now.center || want.height != now.height || want.radius != now.radius ||
        want.slopeLimit != now.slopeLimit || want.stepOffset != now.stepOffset || want.skinWidth != now.skinWidth ||
        want.minMoveDistance != now.minMoveDistance || want.detectCollisions != now.detectCollisions ||
        want.layer != now.layer)
        w.SetCharacterDesc(physicsHandle(), want);
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!physicsHandle().valid()) {
        Debug::LogWarning("CharacterController.Move called on an inactive controller (", gameObject()->name(), ")");
        return CollisionFlags::None;
    }
    PhysicsSystem& system = PhysicsSystem::Instance();
    PhysicsWorld& w = system.world();
    system.SyncFresh();
    SyncDesc();
    // Placed by code since the last move: start from there.
    const Vector3 here = transform()->position();
    // Compared with where the last move left the transform. A drift of 0.00005 is ignored, while a
    // shift of 0.5 places the capsule at the new spot before moving.
    if (glm::length(here - m_lastPosition) > 1e-4f) w.SetCharacterPosition(physicsHandle(), here);
    // Read after that placement, so a jump made by code does not count towards the velocity.
    const Vector3 before = w.GetCharacterPosition(physicsHandle());
    int flags = w.MoveCharacter(physicsHandle(), motion);
    const Vector3 after = w.GetCharacterPosition(physicsHandle());
    transform()->SetPosition(after);
    // Read back from the transform instead of reusing after, so a rounding difference is not taken
    // for a placement by code next time.
    m_lastPosition = transform()->position();
    const float dt = Time::deltaTime();
    // The distance really covered, not the one asked for: 0.1 units in 0.02 s gives 5 units per
    // second. A zero time step gives zero velocity instead of a division by zero.
    m_velocity = dt > 0 ? (after - before) / dt : Vector3(0);
    // Comes last, so hit handlers see the new position and velocity.
    system.DeliverControllerHits(*this);
    return CollisionFlags(flags);
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = Time::deltaTime();
    const float g = -PhysicsSystem::Instance().world().gravity().y;
    // Fall speed, positive downwards, reset while the previous move left the capsule grounded.
    // With gravity -9.81 and dt 0.02, the first airborne call gives 0.1962.
    m_simpleMoveFall = isGrounded() ? 0.0f : m_simpleMoveFall + g * dt;
    // speed.y is ignored. The extra 0.001 keeps a downward part in the motion even when the fall
    // speed is 0, so a standing capsule still presses on the ground; in the example above the drop
    // is 0.004924.
    Move(Vector3(speed.x, 0, speed.z) * dt + Vector3(0, -(m_simpleMoveFall * dt + 0.001f), 0));
    return isGrounded();
}

bool CharacterController::isGrounded() const {
    return physicsHandle().valid() && PhysicsSystem::Instance().world().IsCharacterGrounded(physicsHandle());
}

CollisionFlags CharacterController::collisionFlags() const {
    if (!physicsHandle().valid()) return CollisionFlags::None;
    return CollisionFlags(PhysicsSystem::Instance().world().GetCharacterCollisionFlags(physicsHandle()));
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.Field("height", &CharacterController::height);
    t.Field("radius", &CharacterController::radius);
    t.Field("center", &CharacterController::center);
    t.Field("slopeLimit", &CharacterController::slopeLimit);
    t.Field("stepOffset", &CharacterController::stepOffset);
    t.Field("skinWidth", &CharacterController::skinWidth);
    t.Field("minMoveDistance", &CharacterController::minMoveDistance);
    t.Field("detectCollisions", &CharacterController::detectCollisions);
    // Grounded state and velocity are outcomes of a move, so their setters do nothing.
    t.template Property<bool>(
        "isGrounded", [](const CharacterController& c) { return c.isGrounded(); }, [](CharacterController&, bool) {});
    t.template Property<Vector3>(
        "velocity", [](const CharacterController& c) { return c.velocity(); }, [](CharacterController&, const Vector3&) {});
}

}  // namespace engine
