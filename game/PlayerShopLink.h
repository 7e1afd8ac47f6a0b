#pragma once
// What the shop record needs from the live player: its one-mission items and the
// two effects a purchase has at once. The player controller implements this and
// registers itself while it lives; the registration lapses by itself when the
// owning object is destroyed, so a stale player is never called.
#include "game/ItemType.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <vector>

namespace saltmarrow {

class PlayerShopLink {
public:
    virtual ~PlayerShopLink() = default;
    /// Items lent for the current mission only.
    virtual std::vector<ItemType>& missionItems() = 0;
    virtual void activateJetpack() = 0;
    virtual void enableGodMode() = 0;

    /// The live player, or null when there is none.
    static PlayerShopLink* Current();
    /// Registers `player`, valid while `owner` is alive. Null clears it.
    static void SetCurrent(PlayerShopLink* player, engine::Object* owner);
    /// Clears the registration if it is still `player`'s.
    static void Clear(PlayerShopLink* player);

private:
    static PlayerShopLink* s_player;
    static engine::Ref<engine::Object> s_owner;
};

}  // namespace saltmarrow
