#pragma once
// A height field: the grid starts at the object's position and spreads along +X
// and +Z; heights are along the object's Y.
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsFieldCodecs.h"

namespace engine {

class TerrainCollider : public Collider {
public:
    std::shared_ptr<const HeightfieldData> terrainData;

    /// Height of the terrain surface under a world point (bilinear), or NaN off the grid.
    float SampleHeight(const Vector3& worldPosition) const;

    static void Reflect(TypeBuilder<TerrainCollider>& t);

protected:
    PhysicsShape BuildShape(const Vector3& scale) const override;

private:
    // The scaled copy handed to the world, kept while the data and scale stay.
    mutable std::shared_ptr<const HeightfieldData> m_scaled;
    mutable const HeightfieldData* m_scaledFrom = nullptr;
    mutable Vector3 m_scaledBy{1, 1, 1};
};

}  // namespace engine
