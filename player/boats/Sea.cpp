/*
 * Turns both kinds of contact, trigger and solid, into one damage message through Touch, which
 * ignores objects not tagged Player.
 */
#include "player/boats/Sea.h"

#include "player/projectiles/DamageDelivery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void Sea::Touch(engine::GameObject* other) {
    if (!other || !other->CompareTag("Player")) return;
    DamageMessage msg;
    msg.damager = this;
    msg.amount = k_Damage;
    msg.direction = engine::Vector3(0, 0, 0);
    // Damageable tests this point against its hit cone, so for a player with a cone narrower than
    // 360 degrees the position of the sea object matters.
    msg.damageSource = transform()->position();
    msg.throwing = true;
    msg.stopCamera = false;
    SendDamage(other, msg, DamageSearch::Self);
}

void Sea::OnTriggerEnter(engine::Collider* other) { Touch(other ? other->gameObject() : nullptr); }

void Sea::OnCollisionEnter(const engine::Collision& collision) { Touch(collision.gameObject()); }

void Sea::Reflect(engine::TypeBuilder<Sea>&) {}

}  // namespace saltmarrow
