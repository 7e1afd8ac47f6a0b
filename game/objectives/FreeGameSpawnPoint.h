#pragma once
// Keeps one character of the free game near its place: copied when the player
// comes within reach, removed when the player goes far away, and made again
// 20 seconds after the copy is gone. The copy lives under the player's holders,
// outside the free game's object set, so the point takes it along when the set
// is unloaded (a mission entered from its marker starts without it).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class FreeGameSpawnPoint : public engine::Component {
public:
    static constexpr float kRemoveBeyondFactor = 1.5f;
    static constexpr float kRespawnAfterSeconds = 20.0f;

    engine::Ref<engine::GameObject> templateObject;
    bool ally = true;
    float spawnDistanceToPlayer = 50;

    bool spawned() const { return m_spawned; }
    engine::GameObject* spawnedInstance() const { return m_spawnedInstance.get(); }
    float timeSinceSpawn() const { return m_timeSinceSpawn; }

    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<FreeGameSpawnPoint>& t);

private:
    float m_currentDistanceToPlayer = 0;
    bool m_spawned = false;
    engine::Ref<engine::GameObject> m_spawnedInstance;
    float m_timeSinceSpawn = 0;
};

}  // namespace saltmarrow
