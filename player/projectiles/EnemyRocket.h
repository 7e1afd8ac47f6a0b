#pragma once
// A rocket built on the grenade: it flies itself every physics step with a slow
// spin, and explodes on the first contact or look-ahead hit (or its timer),
// with area damage, a sound that outlives it and an explosion effect.
#include "player/projectiles/Grenade.h"
#include "player/projectiles/HitData.h"

namespace saltmarrow {

class EnemyRocket : public Grenade {
public:
    engine::Ref<engine::GameObject> explosionEffect;
    HitData hitData;  // kept for scene data; nothing reads it

    void ShotForward(engine::Component* shooter, const engine::Vector3& direction) override;
    void ShotForwardFromCamera(engine::Component* shooter, const engine::Vector3& direction) override;
    void Explode() override;

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<EnemyRocket>& t);

protected:
    float CollisionTime() const override { return 0.05f; }
    float ArmingTime() const override { return 0.02f; }
};

}  // namespace saltmarrow
