#pragma once
// What a ray hit, as a plain record: whether it hit, what, the surface normal,
// the point and the distance along the ray.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

struct HitData {
    bool result = false;
    engine::Ref<engine::GameObject> hitObject;
    engine::Vector3 direction{0, 1, 0};
    engine::Vector3 position{0, 0, 0};
    float distance = engine::Mathf::Infinity;

    static HitData From(const engine::RaycastHit& hit);
    static void Reflect(engine::TypeBuilder<HitData>& t);
};

}  // namespace saltmarrow
