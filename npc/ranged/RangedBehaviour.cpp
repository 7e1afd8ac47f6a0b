/*
 * Turns the current target into an aim point and hands it to the range weapon. AimPoint is
 * computed afresh for each shot and each read of the reflected property.
 */
#include "npc/ranged/RangedBehaviour.h"

#include "player/PlayerController.h"
#include "player/weapons/RangeWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace saltmarrow {

engine::Vector3 RangedBehaviour::AimPoint() const {
    if (!m_Target) return engine::Vector3(0, 0, 0);
    engine::Vector3 aim = m_Target->transform()->position();
    PlayerController* player = PlayerController::instance();
    // The test looks at the player even when the target is an ally; a target at height 2.0 is then
    // aimed at 1.5.
    if (player && !player->gameObject()->activeInHierarchy()) aim.y -= k_InactiveAimDrop;
    return aim;
}

void RangedBehaviour::Shoot() {
    if (!m_Target) return;
    RangeWeapon* weapon = rangeWeapon.get();
    if (!weapon) {
        WarnOnce(3, "has no range weapon; its attacks fire nothing");
        return;
    }
    weapon->AttackProjectile(AimPoint());
}

void RangedBehaviour::Reflect(engine::TypeBuilder<RangedBehaviour>& t) {
    ReflectCommon(t);
    t.Field("playerScanner", &RangedBehaviour::playerScanner);
    ReflectRest(t);
    // The setter discards its value, because the point is derived on read.
    t.Property<engine::Vector3>("aimPoint", [](const RangedBehaviour& b) { return b.AimPoint(); },
                                [](RangedBehaviour&, engine::Vector3) {});
}

}  // namespace saltmarrow
