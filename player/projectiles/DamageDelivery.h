#pragma once
// How projectiles and explosions hand their blows to damage components, and the
// few placement helpers they share.
#include "player/DamageMessage.h"

#include "engine/core/Math.h"

namespace engine {
class Collider;
class Component;
class GameObject;
}  // namespace engine

namespace saltmarrow {

/// The blow every projectile deals: from the projectile, `amount`, no direction,
/// from where it is now, throwing the victim back.
DamageMessage ProjectileMessage(engine::Component* projectile, int amount);

/// Where on an object a blow lands.
enum class DamageSearch {
    Self,                 // the object's own damage component only
    SelfChildrenParents,  // the object's, else one below it, else one above it
};

/// Sends `msg` to the damage component found on `target`; false when there is none.
bool SendDamage(engine::GameObject* target, const DamageMessage& msg, DamageSearch search);

/// Area damage: one message per collider of `layerMask` within `radius` (up to
/// 32 colliders), to a damage component on the collider's object or below it,
/// else above it. Returns how many messages were sent.
int AreaDamage(const engine::Vector3& centre, float radius, int layerMask, const DamageMessage& msg);

/// How far along the follow camera's line the player's shots are placed.
inline constexpr float k_CameraLineLead = 3.0f;
/// Where the follow camera's line starts: its anchor (at the character), a little
/// below; false without a follow camera.
bool CameraLineOrigin(engine::Vector3& origin);
/// The start of the player's shots: on the follow camera's line, 3 ahead of
/// its anchor and a little below; `fallback` without a follow camera.
engine::Vector3 CameraLinePosition(const engine::Vector3& fallback);

/// A shown copy of an effect template with no parent, back in its pool `lifetime` seconds later.
engine::GameObject* SpawnEffect(const engine::GameObject* effect, const engine::Vector3& position,
                                const engine::Quaternion& rotation, float lifetime);

/// Whether a projectile has left the world (or its position is no number at all).
bool OutsideWorld(const engine::Vector3& position);

}  // namespace saltmarrow
