#pragma once
// A triangle mesh. Static or kinematic it collides as triangles; on a moving
// (dynamic) body its convex hull stands in.
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsFieldCodecs.h"

namespace engine {

class MeshCollider : public Collider {
public:
    std::shared_ptr<const TriangleMeshData> sharedMesh;
    bool convex = false;

    static void Reflect(TypeBuilder<MeshCollider>& t);

protected:
    PhysicsShape BuildShape(const Vector3& scale) const override;
};

}  // namespace engine
