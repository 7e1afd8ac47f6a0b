#pragma once
// Base of everything a weapon launches. A weapon calls one of the three launch
// operations; a projectile that is done removes itself, which hands a pooled one
// back to its pool and destroys any other.
#include "kit/ObjectPool.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace kit {

class Projectile : public engine::Component {
public:
    /// Set by the pool that made it.
    bool fromPool = false;
    std::weak_ptr<ObjectPool<Projectile>> pool;

    /// Launch at a target point; `shooter` is the weapon that fired.
    virtual void Shot(const engine::Vector3& target, engine::Component* shooter) {}
    /// Launch along a direction from where the projectile stands.
    virtual void ShotForward(engine::Component* shooter, const engine::Vector3& direction) {}
    /// Launch along a direction from the camera's line (the player's shots).
    virtual void ShotForwardFromCamera(engine::Component* shooter, const engine::Vector3& direction) {}

    /// Done: back to the pool, or destroyed when it has none.
    void RemoveProjectile();

    static void Reflect(engine::TypeBuilder<Projectile>& t);
};

using ProjectilePool = ObjectPool<Projectile>;

}  // namespace kit
