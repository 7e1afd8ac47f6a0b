#pragma once
// Copies an enemy (or any character) near the player: one every 2 seconds
// while the player is within reach, up to a number in all.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class EnemySpawnPoint : public engine::Component {
public:
    static constexpr float kSecondsBetweenCopies = 2.0f;
    static constexpr float kPlayerAway = 99999.0f;

    engine::Ref<engine::GameObject> spawnTemplate;
    int howManySpawn = 1;
    float spawnDistanceToPlayer = 30;
    int spawnedCount = 0;
    float lastSpawnTime = 0;
    float currentDistanceToPlayer = kPlayerAway;

    void Update() override;
    static void Reflect(engine::TypeBuilder<EnemySpawnPoint>& t);
};

/// Distance from `from` to the player's object; far away when there is no active player.
float DistanceToPlayer(const engine::Component* from);

}  // namespace saltmarrow
