/*
 * Gives each RangeWeapon below the ship its own endless firing coroutine, with random pauses and a
 * fresh aim point for every shot.
 */
#include "npc/emplacements/ShipCannons.h"

#include "player/weapons/RangeWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void ShipCannons::Awake() {
    // The list is rebuilt from the children, so entries set beforehand are discarded.
    cannons.clear();
    for (RangeWeapon* w : GetComponentsInChildren<RangeWeapon>()) cannons.emplace_back(w);
    for (const engine::Ref<RangeWeapon>& cannon : cannons) StartCoroutine(Fire(cannon));
}

// Measured along the cannon's own axes: by default 50 to 150 ahead and up to 25 sideways.
engine::Vector3 ShipCannons::AimPoint(const RangeWeapon& cannon) const {
    const engine::Transform* t = cannon.transform();
    return t->position() + t->forward() * engine::Random::Range(minAttackRange, maxAttackRange) +
           t->right() * engine::Random::Range(-k_SideSpread, k_SideSpread);
}

// Takes its own copy of the reference and checks it after each pause, so the loop ends once the
// cannon is gone.
engine::Routine ShipCannons::Fire(engine::Ref<RangeWeapon> cannon) {
    co_await engine::WaitForSeconds{engine::Random::Range(2.5f, 10.0f)};
    while (RangeWeapon* w = cannon.get()) {
        w->Attack(AimPoint(*w));
        co_await engine::WaitForSeconds{engine::Random::Range(1.0f, 15.0f)};
    }
}

void ShipCannons::Reflect(engine::TypeBuilder<ShipCannons>& t) {
    t.Field("minAttackRange", &ShipCannons::minAttackRange);
    t.Field("maxAttackRange", &ShipCannons::maxAttackRange);
    t.Field("cannons", &ShipCannons::cannons);
}

}  // namespace saltmarrow
