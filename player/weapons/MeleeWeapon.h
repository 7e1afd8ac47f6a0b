#pragma once
// The kit's melee weapon: during the swing window (begin to end attack) spheres
// along the blade look for colliders of the target layers, and each victim's
// damage component gets one blow per swing from the weapon, thrown or not.
// (It lives with the game because its blows are the game's damage messages.)
#include "game/ItemType.h"

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class Collider;
}  // namespace engine

namespace saltmarrow {

class Damageable;

/// One hit volume: a sphere of `radius` at `offset` in the frame of `attackRoot`.
struct AttackPoint {
    float radius = 0.15f;
    engine::Vector3 offset{0, 0, 0};
    engine::Ref<engine::Transform> attackRoot;
    static void Reflect(engine::TypeBuilder<AttackPoint>& t);
};

class MeleeWeapon : public engine::Component {
public:
    ItemType weaponType = ItemType::sword;
    int damage = 1;
    std::vector<AttackPoint> attackPoints;
    engine::LayerMask targetLayers;
    engine::Ref<engine::GameObject> hitParticlePrefab;
    /// Whose swing this is: never hurt by it, and the blow comes from there.
    engine::Ref<engine::GameObject> owner;
    bool throwingHit = false;

    void SetOwner(engine::GameObject* o) { owner = o; }
    void BeginAttack(bool thrown);
    void EndAttack();
    bool inAttack() const { return m_InAttack; }
    /// Forgets what the current swing has hit.
    void ResetHits();
    const std::vector<engine::Ref<engine::Collider>>& hitColliders() const { return m_HitColliders; }

    void FixedUpdate() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<MeleeWeapon>& t);

private:
    void CheckDamage(const engine::Vector3& point, float radius);

    bool m_InAttack = false;
    std::vector<engine::Ref<engine::Collider>> m_HitColliders;
    std::vector<engine::Ref<Damageable>> m_Victims;
    std::array<engine::Collider*, 32> m_Overlaps{};
};

}  // namespace saltmarrow
