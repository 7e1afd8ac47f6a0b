#pragma once
// A height field: the grid starts at the object's position and spreads along +X
// and +Z; heights are along the object's Y.
#include "engine/physics/Collider.h"

namespace engine {

/// The height samples as a record, so scene files can carry a terrain.
struct TerrainSamples {
    int samplesX = 0;
    int samplesZ = 0;
    float cellSizeX = 1.0f;
    float cellSizeZ = 1.0f;
    std::vector<float> heights;  // row-major, heights[z * samplesX + x]

    static void Reflect(TypeBuilder<TerrainSamples>& t) {
        t.Field("samplesX", &TerrainSamples::samplesX);
        t.Field("samplesZ", &TerrainSamples::samplesZ);
        t.Field("cellSizeX", &TerrainSamples::cellSizeX);
        t.Field("cellSizeZ", &TerrainSamples::cellSizeZ);
        t.Field("heights", &TerrainSamples::heights);
    }
};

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
