/*
 * Holds the published mission flow together with its owner and hands the flow out only while both
 * are present. SetCurrent fills or empties the pair as one, so neither pointer stays behind
 * without the other.
 */
#include "player/PlayerMissionLink.h"

namespace saltmarrow {

PlayerMissionLink* PlayerMissionLink::s_flow = nullptr;
engine::Ref<engine::Object> PlayerMissionLink::s_owner;

PlayerMissionLink* PlayerMissionLink::Current() {
    if (!s_flow || !s_owner) return nullptr;
    return s_flow;
}

void PlayerMissionLink::SetCurrent(PlayerMissionLink* flow, engine::Object* owner) {
    s_flow = owner ? flow : nullptr;
    s_owner = flow ? owner : nullptr;
}

void PlayerMissionLink::Clear(PlayerMissionLink* flow) {
    // A flow that has already been replaced leaves its successor published, because only the
    // published one matches here.
    if (s_flow == flow) SetCurrent(nullptr, nullptr);
}

int PlayerMissionLink::CurrentMissionId() {
    PlayerMissionLink* flow = Current();
    return flow ? flow->current() : 0;
}

}  // namespace saltmarrow
