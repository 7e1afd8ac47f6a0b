#pragma once
// A sphere, scaled by the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

    static void Reflect(TypeBuilder<SphereCollider>& t);

protected:
    PhysicsShape BuildShape(const Vector3& scale) const override;
};

}  // namespace engine
