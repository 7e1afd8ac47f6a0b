#pragma once
// What the player needs of the mission flow: whether a mission runs (the
// current mission id, 0 in the free game) and the mission-failed step its death
// leads to. The mission flow controller registers itself while it lives; with
// nothing registered the game is the free game.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace saltmarrow {

class PlayerMissionLink {
public:
    virtual ~PlayerMissionLink() = default;
    /// Id of the mission being played; 0 = free game.
    virtual int current() const = 0;
    virtual void MissionFailed() = 0;

    static PlayerMissionLink* Current();
    /// Registers `flow`, valid while `owner` is alive. Null clears it.
    static void SetCurrent(PlayerMissionLink* flow, engine::Object* owner);
    static void Clear(PlayerMissionLink* flow);
    /// The current mission id through the registered flow, 0 without one.
    static int CurrentMissionId();

private:
    static PlayerMissionLink* s_flow;
    static engine::Ref<engine::Object> s_owner;
};

}  // namespace saltmarrow
