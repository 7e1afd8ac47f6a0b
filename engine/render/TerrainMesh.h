#pragma once
// Height-field terrain: a grid of heights (0..1) scaled to a world size, built into
// a mesh whose origin is the grid's corner (x and z grow from 0 to size).
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class HeightField {
public:
    HeightField() = default;
    /// `heights` is row-major, `resolutionX` samples along x per row, rows along z.
    HeightField(int resolutionX, int resolutionZ, std::vector<float> heights, const Vector3& size);

    int resolutionX() const { return m_resX; }
    int resolutionZ() const { return m_resZ; }
    const Vector3& size() const { return m_size; }
    float GetHeight(int x, int z) const;  // 0..1 sample, clamped indices
    void SetHeight(int x, int z, float h);
    /// World height (0..size.y) at a local position, bilinear between samples; 0 outside.
    float SampleHeight(float localX, float localZ) const;
    Vector3 SampleNormal(float localX, float localZ) const;

    /// Builds a mesh; `colorByHeight` (optional) colours vertices from the 0..1 height.
    std::shared_ptr<Mesh> BuildMesh(const std::function<Color(float height01)>& colorByHeight = {}) const;

    /// Builds the part of the grid from sample (x0, z0) to (x1, z1) inclusive, in the same local
    /// frame as BuildMesh (so patches fit together seamlessly). Cells whose four corners all lie
    /// below `hiddenBelow01` (ground under an opaque sea) are left out; null when none is left.
    std::shared_ptr<Mesh> BuildPatch(int x0, int z0, int x1, int z1, float hiddenBelow01,
                                     const std::function<Color(float height01)>& colorByHeight = {}) const;

    /// Reads a greyscale picture (PNG etc.) as heights; false with `error` set on failure.
    bool LoadFromImage(const std::string& path, const Vector3& size, std::string* error);

private:
    int m_resX = 0, m_resZ = 0;
    std::vector<float> m_heights;
    Vector3 m_size{0, 0, 0};
};

}  // namespace engine
