#pragma once
// What the player needs of the mission flow: whether a mission runs (the
// current mission id, 0 in the free game) and the mission-failed step its death
// leads to. The mission flow controller publishes itself in `current` while it
// lives; with nothing published the game is the free game.
#include "engine/core/InstanceSlot.h"

namespace saltmarrow {

class PlayerMissionLink {
public:
    virtual ~PlayerMissionLink() = default;
    /// Id of the mission being played; 0 = free game.
    virtual int current() const = 0;
    virtual void MissionFailed() = 0;

    /// The live mission flow; empty when there is none.
    static inline engine::InstanceSlot<PlayerMissionLink> flow;

    /// The current mission id through the live flow, 0 without one.
    static int CurrentMissionId() {
        PlayerMissionLink* f = flow.get();
        return f ? f->current() : 0;
    }
};

}  // namespace saltmarrow
