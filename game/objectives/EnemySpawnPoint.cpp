/*
 * Update measures the distance to the player, advances a clock and makes one copy when reach,
 * interval and remaining number all allow it. spawnedCount counts copies made, not copies alive,
 * so a killed one is not replaced. DistanceToPlayer is shared with FreeGameSpawnPoint.
 */
#include "game/objectives/EnemySpawnPoint.h"

#include "player/PlayerController.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

float DistanceToPlayer(const engine::Component* from) {
    PlayerController* player = PlayerController::instance();
    // The large value lies beyond the default reach of 30, so an absent or inactive player
    // normally prevents spawning.
    if (!player || !player->gameObject()->activeInHierarchy()) return EnemySpawnPoint::kPlayerAway;
    return engine::Vec3::Distance(from->transform()->position(), player->transform()->position());
}

void EnemySpawnPoint::Update() {
    currentDistanceToPlayer = DistanceToPlayer(this);
    // The clock also runs while the player is away, so a player arriving after more than two
    // seconds meets the first copy at once.
    lastSpawnTime += engine::Time::deltaTime();
    if (currentDistanceToPlayer >= spawnDistanceToPlayer || lastSpawnTime <= kSecondsBetweenCopies ||
        spawnedCount >= howManySpawn)
        return;
    PlayerController* player = PlayerController::instance();
    if (!spawnTemplate || !player) {
        engine::Debug::LogError("EnemySpawnPoint '", gameObject()->name(), "': nothing to spawn or no player");
        // Using up the whole allowance makes the early return above take over, so the error is
        // logged once and not every frame.
        spawnedCount = howManySpawn;
        return;
    }
    spawnedCount += 1;
    lastSpawnTime = 0;
    engine::Transform* holder = player->characterHolder ? player->characterHolder->transform() : nullptr;
    engine::Instantiate(spawnTemplate.get(), transform()->position(), transform()->rotation(), holder);
}

void EnemySpawnPoint::Reflect(engine::TypeBuilder<EnemySpawnPoint>& t) {
    t.Field("spawnTemplate", &EnemySpawnPoint::spawnTemplate);
    t.Field("howManySpawn", &EnemySpawnPoint::howManySpawn);
    t.Field("spawnDistanceToPlayer", &EnemySpawnPoint::spawnDistanceToPlayer);
    t.Field("spawnedCount", &EnemySpawnPoint::spawnedCount);
    t.Field("lastSpawnTime", &EnemySpawnPoint::lastSpawnTime);
    t.Field("currentDistanceToPlayer", &EnemySpawnPoint::currentDistanceToPlayer);
}

}  // namespace saltmarrow
