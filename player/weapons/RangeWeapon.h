#pragma once
// Every firearm, launcher and gun: the player's firearms and grenade launcher,
// enemy and allied shooters, turrets, tanks and ship cannons. It counts its
// ammunition, loads one projectile at the muzzle and launches it at a point
// (thrown or lobbed shots) or along a direction (bullets and rockets).
#include "game/ItemType.h"
#include "kit/Projectile.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>

namespace engine {
template <typename T> class TypeBuilder;
class AudioClip;
struct Sprite;
}  // namespace engine

namespace saltmarrow {

class RangeWeapon : public engine::Component {
public:
    /// Ammunition of a weapon that never runs dry.
    static constexpr int k_UnlimitedAmmunition = 999999;

    ItemType weaponType = ItemType::ak47;
    /// Aim correction of shooters other than the player: x sideways, y up.
    engine::Vector3 directionCoretion{0, 0, 0};
    bool useObjectPooling = false;
    int objectPoolSize = 20;
    /// Starting ammunition; 0 = unlimited.
    int maxAmmunition = 5;
    int ammunitionLeft = 0;
    /// Animation speed of firing.
    float fireRate = 1;
    /// Scatter of shots at a point.
    float recoil = 0;
    engine::Ref<engine::Transform> projectileSpawnPoint;
    engine::Vector3 muzzleOffset{0, 0, 0};
    engine::Ref<kit::Projectile> projectile;
    std::shared_ptr<engine::Sprite> weaponImage;
    std::shared_ptr<engine::AudioClip> gunSound;
    engine::Ref<engine::GameObject> fireEffect;

    /// Launches at a point (throws, lobbed shots).
    void Attack(const engine::Vector3& target);
    void AttackProjectile(const engine::Vector3& target);
    /// Fires along a direction; the player's shots start on the camera's line.
    void RifleAttack(const engine::Vector3& direction, bool firedByPlayer);
    void RifleAttack(const engine::Vector3& direction);
    void RifleAttack(const engine::Vector3& direction, const engine::Vector3& projectileScale, bool firedByPlayer);
    void LoadProjectile();
    kit::Projectile* loadedProjectile() const { return m_LoadedProjectile.get(); }
    kit::ProjectilePool* projectilePool() const { return m_ProjectilePool.get(); }

    /// The aim correction a shooter other than the player adds to direction d.
    static engine::Vector3 Correction(const engine::Vector3& direction, const engine::Vector3& coretion);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<RangeWeapon>& t);

private:
    bool TakeShot(const char* what, const engine::Vector3& aim);
    void ShowFireEffect();

    engine::Ref<kit::Projectile> m_LoadedProjectile;
    std::shared_ptr<kit::ProjectilePool> m_ProjectilePool;
    bool m_warnedNoProjectile = false;
};

}  // namespace saltmarrow
