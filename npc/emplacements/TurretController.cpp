/*
 * Each frame turns the gun to the player and runs down `time`; at zero Update starts Burst as a
 * coroutine, which then fires its shots over later frames while Update carries on.
 */
#include "npc/emplacements/TurretController.h"

#include "player/PlayerController.h"
#include "player/weapons/RangeWeapon.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void TurretController::Start() {
    RangeWeapon = GetComponent<saltmarrow::RangeWeapon>();
    GunShot = GetComponent<engine::AudioSource>();
    time = 0;
}

void TurretController::Update() {
    PlayerController* player = PlayerController::instance();
    if (!player) return;
    time -= engine::Time::deltaTime();
    transform()->LookAt(player->transform()->position());
    if (time <= 0) {
        ++burstsStarted;
        StartCoroutine(Burst());
        // The countdown restarts at the full period, so a late frame's overshoot is dropped: 0.05
        // s left and a 0.08 s step still give a whole period.
        time = RangeWeapon ? RangeWeapon->fireRate : 1.0f;
    }
}

engine::Routine TurretController::Burst() {
    if (engine::AudioSource* s = GunShot.get()) s->Play();
    for (int i = 0; i < k_BurstShots; ++i) {
        // Looked up again for each shot, as the player may move or vanish during the waits; a
        // skipped shot still takes its wait.
        PlayerController* player = PlayerController::instance();
        if (player && RangeWeapon) RangeWeapon->Attack(player->transform()->position());
        co_await engine::WaitForSeconds{k_BurstGap};
    }
}

void TurretController::Reflect(engine::TypeBuilder<TurretController>& t) {
    t.Field("RangeWeapon", &TurretController::RangeWeapon);
    t.Field("GunShot", &TurretController::GunShot);
    t.Field("time", &TurretController::time);
    t.Field("burstsStarted", &TurretController::burstsStarted);
}

}  // namespace saltmarrow
