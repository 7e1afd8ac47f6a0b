#pragma once
// A capsule along one local axis; height is end to end.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 X, 1 Y, 2 Z

    static void Reflect(TypeBuilder<CapsuleCollider>& t);

protected:
    PhysicsShape BuildShape(const Vector3& scale) const override;
};

}  // namespace engine
