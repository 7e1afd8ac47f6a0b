#pragma once
// A box: centre and full size in the object's frame.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    static void Reflect(TypeBuilder<BoxCollider>& t);

protected:
    PhysicsShape BuildShape(const Vector3& scale) const override;
};

}  // namespace engine
