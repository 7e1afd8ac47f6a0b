/*
 * Update moves through three states: nothing spawned, a living copy, and a copy that is dead or
 * removed. m_spawned stays true through the last two, which is what holds back a new copy until
 * the respawn conditions are met. OnDestroy takes the copy along with the point.
 */
#include "game/objectives/FreeGameSpawnPoint.h"

#include "game/objectives/EnemySpawnPoint.h"
#include "player/PlayerController.h"
#include "player/damage/Damageable.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

namespace {
// A copy that died but still lies there counts as gone.
bool IsDead(engine::GameObject* copy) {
    // An object without a Damageable counts as alive, so only distance can remove it.
    auto* d = copy->GetComponent<Damageable>();
    return d && d->currentHitPoints <= 0;
}
}  // namespace

void FreeGameSpawnPoint::Update() {
    m_currentDistanceToPlayer = DistanceToPlayer(this);
    if (!m_spawned) {
        PlayerController* player = PlayerController::instance();
        if (m_currentDistanceToPlayer < spawnDistanceToPlayer && templateObject && player) {
            // The holder decides which side's group the copy is parented to; without one it gets a
            // null parent.
            const auto& holderObject = ally ? player->alliedCharacterHolder : player->characterHolder;
            engine::Transform* holder = holderObject ? holderObject->transform() : nullptr;
            m_spawnedInstance =
                engine::Instantiate(templateObject.get(), transform()->position(), transform()->rotation(), holder);
            m_spawned = true;
            m_timeSinceSpawn = 0;
        }
    } else if (m_spawnedInstance && !IsDead(m_spawnedInstance.get())) {
        // With the default reach of 50 a copy appears below 50 and is removed beyond 75. The gap
        // keeps a player walking along the edge from making it come and go. m_spawned is left set,
        // so the branch below starts counting once the reference reads null.
        if (m_currentDistanceToPlayer > spawnDistanceToPlayer * kRemoveBeyondFactor) engine::Destroy(m_spawnedInstance.get());
    } else {
        // Despite its name the timer advances only while the copy is dead or gone. After 20
        // seconds the player must also be outside the reach, so no replacement appears close by.
        m_timeSinceSpawn += engine::Time::deltaTime();
        if (m_currentDistanceToPlayer > spawnDistanceToPlayer && m_timeSinceSpawn >= kRespawnAfterSeconds)
            m_spawned = false;
    }
}

void FreeGameSpawnPoint::OnDestroy() {
    // Dead or alive: a body left lying would still be the free game's.
    if (engine::GameObject* copy = m_spawnedInstance.get()) engine::Destroy(copy);
    m_spawnedInstance = nullptr;
}

void FreeGameSpawnPoint::Reflect(engine::TypeBuilder<FreeGameSpawnPoint>& t) {
    t.Field("template", &FreeGameSpawnPoint::templateObject);
    t.Field("ally", &FreeGameSpawnPoint::ally);
    t.Field("spawnDistanceToPlayer", &FreeGameSpawnPoint::spawnDistanceToPlayer);
    // The empty setter makes the property read-only to the reflection side, as with timeSinceSpawn
    // below.
    t.Property<bool>("spawned", [](const FreeGameSpawnPoint& f) { return f.spawned(); }, [](FreeGameSpawnPoint&, bool) {});
    t.Field("currentDistanceToPlayer", &FreeGameSpawnPoint::m_currentDistanceToPlayer);
    t.Field("spawnedInstance", &FreeGameSpawnPoint::m_spawnedInstance);
    t.Property<float>("timeSinceSpawn", [](const FreeGameSpawnPoint& f) { return f.timeSinceSpawn(); },
                      [](FreeGameSpawnPoint&, float) {});
}

}  // namespace saltmarrow
