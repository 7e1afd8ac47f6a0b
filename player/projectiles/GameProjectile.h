#pragma once
// What the game's projectiles share on top of the kit's projectile base: the
// time since they were switched on, the weapon that fired them, their body, the
// last look-ahead ray, and the common part of every launch.
#include "kit/Projectile.h"

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace engine {
template <typename T> class TypeBuilder;
class Collider;
class Rigidbody;
}  // namespace engine

namespace saltmarrow {

class RangeWeapon;

class GameProjectile : public kit::Projectile {
public:
    float m_SinceFired = 0;
    engine::Ref<RangeWeapon> m_Shooter;
    engine::Ref<engine::Rigidbody> m_RigidBody;
    engine::RaycastHit rayCastHit;
    engine::Ray ray;

    bool launched() const { return m_launched; }

    static void Reflect(engine::TypeBuilder<GameProjectile>& t);

protected:
    /// Every launch: the body leaves kinematic, remembers the shooter and stops
    /// colliding until the projectile's own arming delay has passed.
    void BeginLaunch(engine::Component* shooter);
    /// Back to waiting at a muzzle: kinematic, not yet fired.
    void ResetFlight(bool kinematic);
    void SetCollisions(bool on);
    /// Casts the look-ahead ray along the projectile's forward; kept in ray / rayCastHit.
    bool LookAhead(float length, int layerMask);
    /// A shot placed ahead on the camera's line (a few metres in front of the character)
    /// must still meet what stands nearer: the stretch from the line's start to the
    /// projectile is swept once, on the first step of flight on which it may hit.
    void SweepFromCameraLineLater();
    /// That sweep, if one is due, against `layerMask`, from the line's start to where the
    /// projectile is now; the first thing met is kept in ray / rayCastHit. The shooter's
    /// own body (the line starts at his head) is never met. False when none is due or
    /// nothing is there.
    bool SweepFromCameraLine(int layerMask);
    /// Whether `collider` belongs to the body of the character that fired this projectile.
    bool OnShootersBody(const engine::Collider* collider) const;
    /// Removes a projectile that has left the world, saying so; true when it did.
    bool RemoveIfOutsideWorld();

    /// Removes the projectile once (later hits in the same step find it done).
    void Finish();
    bool done() const { return m_done; }

    bool m_launched = false;
    bool m_done = false;
    bool m_sweepDue = false;
    engine::Vector3 m_sweepOrigin{0, 0, 0};
};

}  // namespace saltmarrow
