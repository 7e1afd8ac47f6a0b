#pragma once
// A bullet that flies itself in a straight line every frame and finds what it
// hits with a short ray ahead. Damageable layers take the blow and show a hit
// effect by kind (people and the player: effect 0, anything else: effect 1);
// the obstruct layers (walls, cover) just stop it.
#include "player/projectiles/GameProjectile.h"
#include "player/projectiles/HitData.h"

#include "engine/core/Layers.h"

#include <vector>

namespace saltmarrow {

class EnemyBullet : public GameProjectile {
public:
    float projectileSpeed = 0;
    int damageAmount = 1;
    engine::LayerMask damageMask;
    engine::LayerMask obstructMask;
    /// Seconds of life; 0 = unlimited.
    float explosionTimer = 0;
    std::vector<engine::Ref<engine::GameObject>> hitEffects;
    HitData hitData;

    /// Collisions are switched on this long after the projectile is enabled.
    static constexpr float k_ArmingTime = 0.001f;

    void Shot(const engine::Vector3& target, engine::Component* shooter) override;
    void ShotForward(engine::Component* shooter, const engine::Vector3& direction) override;
    void ShotForwardFromCamera(engine::Component* shooter, const engine::Vector3& direction) override;

    /// The blow and the hit effect on `target` (none: the bullet just vanishes).
    void DirectHit(engine::GameObject* target);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<EnemyBullet>& t);

private:
    void Contact(engine::GameObject* other);
};

}  // namespace saltmarrow
