/*
 * Keeps one static player pointer paired with a reference to its owner, and drops the pointer on
 * the first lookup after that owner is gone.
 */
#include "game/PlayerShopLink.h"

namespace saltmarrow {

PlayerShopLink* PlayerShopLink::s_player = nullptr;
engine::Ref<engine::Object> PlayerShopLink::s_owner;

PlayerShopLink* PlayerShopLink::Current() {
    if (!s_player) return nullptr;
    if (!s_owner) {
        s_player = nullptr;
        return nullptr;
    }
    return s_player;
}

void PlayerShopLink::SetCurrent(PlayerShopLink* player, engine::Object* owner) {
    // A null on either side clears both.
    s_player = owner ? player : nullptr;
    s_owner = s_player ? owner : nullptr;
}

void PlayerShopLink::Clear(PlayerShopLink* player) {
    if (s_player == player) SetCurrent(nullptr, nullptr);
}

}  // namespace saltmarrow
