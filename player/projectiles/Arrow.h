#pragma once
// A projectile the physics carries: arrows and lobbed shots. Shot at a point it
// flies the most direct arc there; it damages what it strikes and, with a timer,
// bursts into area damage when the timer runs out.
#include "player/projectiles/GameProjectile.h"

#include "engine/core/Layers.h"
#include "engine/serialize/EnumNames.h"

namespace kit {
class RandomAudioPlayer;
}

namespace saltmarrow {

/// Kept for scene data; the launch always takes the most direct arc.
enum class ShotType : int { HIGHEST_SHOT = 0, LOWEST_SPEED = 1, MOST_DIRECT = 2 };

class Arrow : public GameProjectile {
public:
    float projectileSpeed = 0;
    int damageAmount = 1;
    engine::LayerMask damageMask;
    float explosionRadius = 0;
    /// Seconds after launch at which it bursts; 0 = never.
    float explosionTimer = 0;
    ShotType shotType = ShotType::MOST_DIRECT;
    engine::Ref<kit::RandomAudioPlayer> bouncePlayer;
    engine::Ref<engine::GameObject> arrowObject;
    int m_EnvironmentLayer = -1;

    /// No direct hit before this much flight; no physical collisions before k_CollisionTime.
    static constexpr float k_ArmingTime = 0.1f;
    static constexpr float k_CollisionTime = 0.2f;

    void Shot(const engine::Vector3& target, engine::Component* shooter) override;
    void ShotForward(engine::Component* shooter, const engine::Vector3& direction) override;
    void ShotForwardFromCamera(engine::Component* shooter, const engine::Vector3& direction) override;

    void DirectHit(engine::GameObject* target);
    void Explosion();

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<Arrow>& t);
};

}  // namespace saltmarrow

ENGINE_ENUM_NAMES(saltmarrow::ShotType, {saltmarrow::ShotType::HIGHEST_SHOT, "HIGHEST_SHOT"},
                  {saltmarrow::ShotType::LOWEST_SPEED, "LOWEST_SPEED"}, {saltmarrow::ShotType::MOST_DIRECT, "MOST_DIRECT"})
