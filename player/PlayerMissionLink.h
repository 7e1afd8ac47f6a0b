#pragma once
// What the player needs of the mission flow: whether a mission runs (the
// current mission id, 0 in the free game), where the player starts it, and the
// mission-failed step its death leads to. The mission flow controller publishes
// itself in `flow` while it lives; with nothing published the game is the free game.
#include "engine/core/InstanceSlot.h"

namespace engine {
class GameObject;
}

namespace saltmarrow {

class PlayerMissionLink {
public:
    virtual ~PlayerMissionLink() = default;
    /// Id of the mission being played; 0 = free game.
    virtual int current() const = 0;
    virtual void MissionFailed() = 0;
    /// The player's spawn point of the loaded object set; none when it has none.
    virtual engine::GameObject* spawnPoint() const = 0;

    /// The live mission flow; empty when there is none.
    static inline engine::InstanceSlot<PlayerMissionLink> flow;

    /// The current mission id through the live flow, 0 without one.
    static int CurrentMissionId() {
        PlayerMissionLink* f = flow.get();
        return f ? f->current() : 0;
    }
    /// The spawn point of the mission being played; none in the free game or without a flow.
    static engine::GameObject* CurrentSpawnPoint() {
        PlayerMissionLink* f = flow.get();
        return f && f->current() != 0 ? f->spawnPoint() : nullptr;
    }
};

}  // namespace saltmarrow
