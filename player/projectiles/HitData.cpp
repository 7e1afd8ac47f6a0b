/*
 * Flattens a raycast hit into a record that the type registry can describe, keeping the object
 * that was hit in place of its collider.
 */
#include "player/projectiles/HitData.h"

#include "engine/physics/Collider.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

HitData HitData::From(const engine::RaycastHit& hit) {
    HitData h;
    h.result = bool(hit.collider);
    // Without a collider the object is null, while the fields below still copy whatever the hit
    // holds.
    h.hitObject = hit.collider ? hit.collider->gameObject() : nullptr;
    h.direction = hit.normal;
    h.position = hit.point;
    h.distance = hit.distance;
    return h;
}

void HitData::Reflect(engine::TypeBuilder<HitData>& t) {
    t.Field("result", &HitData::result);
    t.Field("hitObject", &HitData::hitObject);
    t.Field("direction", &HitData::direction);
    t.Field("position", &HitData::position);
    t.Field("distance", &HitData::distance);
}

}  // namespace saltmarrow
