#pragma once
// What the player needs of the damage component on its object: the
// invulnerability and god flags, a reset to full hit points, and the list of
// message receivers. The damage component implements this next to being a
// component; the player finds it with GetComponent<DamageableLink>().
#include "player/DamageMessage.h"

namespace saltmarrow {

class DamageableLink {
public:
    virtual ~DamageableLink() = default;
    virtual bool isInvulnerable() const = 0;
    virtual void SetInvulnerable(bool invulnerable) = 0;
    virtual bool isGod() const = 0;
    virtual void SetGod(bool god) = 0;
    /// Full hit points, vulnerable again.
    virtual void ResetDamage() = 0;
    virtual void AddDamageMessageReceiver(MessageReceiver* receiver) = 0;
    virtual void RemoveDamageMessageReceiver(MessageReceiver* receiver) = 0;
    /// The component itself, for switching it on and off.
    virtual engine::Component* component() = 0;
};

}  // namespace saltmarrow
