#pragma once
// The kit's grenade: a body the physics carries, bouncing until its fuse burns
// down or its look-ahead ray meets something it may damage; then it explodes
// with area damage, a sound that outlives it and an explosion effect.
// (It lives with the game because its blows are the game's damage messages.)
#include "player/projectiles/Arrow.h"
#include "player/projectiles/GameProjectile.h"

#include "engine/core/Layers.h"

namespace kit {
class RandomAudioPlayer;
}

namespace saltmarrow {

class Grenade : public GameProjectile {
public:
    float projectileSpeed = 0;
    int damageAmount = 1;
    engine::LayerMask damageMask;
    float explosionRadius = 0;
    /// The fuse: seconds after enabling at which it explodes; 0 = only on a hit.
    float explosionTimer = 0;
    /// Show the explosion on the ground below rather than where it burst.
    bool vfxOnGround = false;
    ShotType shotType = ShotType::MOST_DIRECT;
    engine::Ref<kit::RandomAudioPlayer> explosionPlayer;
    engine::Ref<kit::RandomAudioPlayer> bouncePlayer;
    engine::Ref<engine::GameObject> explosionVFX;
    int m_EnvironmentLayer = -1;

    void Shot(const engine::Vector3& target, engine::Component* shooter) override;
    void ShotForward(engine::Component* shooter, const engine::Vector3& direction) override;
    void ShotForwardFromCamera(engine::Component* shooter, const engine::Vector3& direction) override;

    virtual void Explode();

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<Grenade>& t);

protected:
    /// Physical collisions start this long after enabling; look-ahead hits count after k_ArmingTime.
    virtual float CollisionTime() const { return 0.2f; }
    virtual float ArmingTime() const { return 0.1f; }
    /// Plays the explosion sound from a player that outlives the projectile.
    void PlayExplosionSound();
    /// Where the explosion shows: the ground below when `vfxOnGround` finds it within 100.
    bool GroundBelow(engine::RaycastHit& hit) const;
};

}  // namespace saltmarrow
