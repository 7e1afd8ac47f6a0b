#pragma once
// What the player controller needs of a weapon it carries to cycle through its
// weapons: the shop item type it stands for and the ammunition it has left.
// Melee weapons and firearms implement this next to being components.
#include "game/ItemType.h"

namespace saltmarrow {

class PlayerWeapon {
public:
    virtual ~PlayerWeapon() = default;
    virtual ItemType weaponType() const = 0;
    /// Rounds left; melee weapons never run out.
    virtual int ammunitionLeft() const { return 1; }
    /// Forgets what the current swing has hit already (melee weapons).
    virtual void ResetHits() {}
};

}  // namespace saltmarrow
