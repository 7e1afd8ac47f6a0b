#pragma once
// Pieces of the combat tests: hurtable dummies, projectile templates built the
// way the shipped prefabs are, and a projectile that records how it was launched.
#include "PlayerTestScene.h"

#include "player/damage/Damageable.h"
#include "player/projectiles/EnemyBullet.h"
#include "player/projectiles/EnemyRocket.h"
#include "player/weapons/RangeWeapon.h"

#include "kit/Projectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"

#include <string>
#include <vector>

namespace combattest {

/// A fresh runtime past its first frame (which has no physics step), so the next frame runs one.
void Fresh();

/// A hurtable dummy: a box collider and a damage component that counts every hit.
saltmarrow::Damageable* MakeDummy(const std::string& name, engine::Vector3 position, const std::string& layer = "Enemy",
                                  const std::string& tag = "", int hitPoints = 1000);
/// A wall on the "Props" layer.
engine::GameObject* MakeWall(engine::Vector3 centre, engine::Vector3 size, const std::string& layer = "Props");

int Mask(std::initializer_list<std::string_view> layers);

/// Inactive templates, as prefabs are: a bullet, a rocket.
saltmarrow::EnemyBullet* MakeBulletTemplate(float speed, int damage, int damageMask, int obstructMask);
saltmarrow::EnemyRocket* MakeRocketTemplate(float speed, int damage, float radius, int damageMask);
/// A template effect object with this name.
engine::GameObject* MakeEffectTemplate(const std::string& name);
/// Live objects whose name begins with `prefix`.
int CountObjects(const std::string& prefix);

/// A weapon on its own object firing copies of `projectile`.
saltmarrow::RangeWeapon* MakeWeapon(kit::Projectile* projectile, int maxAmmunition = 0, engine::Vector3 at = {0, 1, 0});

/// Remembers every launch it is given (one shared list; cleared per test).
class RecordingProjectile : public kit::Projectile {
public:
    struct Launch {
        std::string kind;
        engine::Vector3 value;
    };
    static std::vector<Launch>& launches();
    void Shot(const engine::Vector3& target, engine::Component*) override;
    void ShotForward(engine::Component*, const engine::Vector3& direction) override;
    void ShotForwardFromCamera(engine::Component*, const engine::Vector3& direction) override;
    static void Register();
};

RecordingProjectile* MakeRecordingTemplate();

}  // namespace combattest
