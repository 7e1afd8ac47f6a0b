// The shape of each collider kind, and its fields.
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

#include <cmath>
#include <limits>

namespace engine {

// The transform's scale is folded into the shape, component by component: size (1, 2, 1) under
// scale (2, 1, 3) gives a box of (2, 2, 3), with its centre moved out by the same factors.
PhysicsShape BoxCollider::BuildShape(const Vector3& scale) const {
    return PhysicsShape::Box(size * scale, center * scale);
}
void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Inherit<Collider>();
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

PhysicsShape SphereCollider::BuildShape(const Vector3& scale) const {
    Vector3 a = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis scale decides: radius 0.5 under scale (1, -3,
    // 2) becomes 1.5. The centre uses the signed scale, so a mirrored object mirrors the offset
    // too.
    return PhysicsShape::Sphere(radius * std::max({a.x, a.y, a.z}), center * scale);
}
void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Inherit<Collider>();
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

PhysicsShape CapsuleCollider::BuildShape(const Vector3& scale) const {
    Vector3 a = glm::abs(scale);
    // A direction outside 0 to 2 falls back to Y, which also keeps a[axis] inside the vector.
    int axis = (direction >= 0 && direction <= 2) ? direction : 1;
    float along = a[axis];
    float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    float r = radius * across;
    // The height includes both round ends, so it may not drop below 2 * r. With radius 0.5, height
    // 2 and direction 1, scale (2, 3, 1) gives r = 1 and height 6, while scale (5, 1, 1) gives r =
    // 2.5 and lifts the height from 2 to 5.
    return PhysicsShape::Capsule(r, std::max(height * along, 2 * r), axis, center * scale);
}
void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Inherit<Collider>();
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

PhysicsShape MeshCollider::BuildShape(const Vector3& scale) const { return PhysicsShape::Mesh(sharedMesh, scale); }
void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Inherit<Collider>();
    t.Field("convex", &MeshCollider::convex);
    t.Field("sharedMesh", &MeshCollider::sharedMesh);
}

PhysicsShape TerrainCollider::BuildShape(const Vector3& scale) const {
    if (!terrainData || scale == Vector3(1, 1, 1)) return PhysicsShape::Heightfield(terrainData);
    // A scaled terrain gets its own scaled copy of the samples.
    if (m_scaledFrom != terrainData.get() || m_scaledBy != scale || !m_scaled) {
        // Other holders may share terrainData, so the scaling is done on a copy.
        auto scaled = std::make_shared<HeightfieldData>(*terrainData);
        // Cell sizes take the absolute scale to stay positive, but heights keep the sign of
        // scale.y, so a negative one turns the relief upside down.
        scaled->cellSizeX *= std::fabs(scale.x);
        scaled->cellSizeZ *= std::fabs(scale.z);
        for (float& h : scaled->heights) h *= scale.y;
        m_scaled = scaled;
        // The source address and the scale are the cache key: while both stay the same, later
        // calls hand out the same scaled grid.
        m_scaledFrom = terrainData.get();
        m_scaledBy = scale;
    }
    return PhysicsShape::Heightfield(m_scaled);
}

// Interpolates between the four samples around the point in terrain space and returns a world
// height, or NaN without usable data or outside the grid. Callers have to test for NaN.
float TerrainCollider::SampleHeight(const Vector3& world) const {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (!terrainData || terrainData->samplesX < 2 || terrainData->samplesZ < 2) return nan;
    const HeightfieldData& f = *terrainData;
    Vector3 local = transform()->InverseTransformPoint(world);
    float gx = local.x / f.cellSizeX, gz = local.z / f.cellSizeZ;
    // Written as a negated range test so that NaN coordinates fail it as well.
    if (!(gx >= 0 && gz >= 0 && gx <= f.samplesX - 1 && gz <= f.samplesZ - 1)) return nan;
    // On the far edge the cell index steps back by one: with 5 samples, gx = 4 gives x0 = 3 and tx
    // = 1, so x0 + 1 stays within the grid.
    int x0 = std::min(int(gx), f.samplesX - 2), z0 = std::min(int(gz), f.samplesZ - 2);
    float tx = gx - x0, tz = gz - z0;
    // Blends along x on both rows, then along z: corners 0 and 4, then 8 and 12, with tx 0.25 and
    // tz 0.5 give 1 and 9, then 5.
    float h = (f.HeightAt(x0, z0) * (1 - tx) + f.HeightAt(x0 + 1, z0) * tx) * (1 - tz) +
              (f.HeightAt(x0, z0 + 1) * (1 - tx) + f.HeightAt(x0 + 1, z0 + 1) * tx) * tz;
    return transform()->TransformPoint(Vector3(local.x, h, local.z)).y;
}

void TerrainCollider::Reflect(TypeBuilder<TerrainCollider>& t) {
    t.Inherit<Collider>();
    t.Field("terrainData", &TerrainCollider::terrainData);
}

namespace detail {

TriangleMeshRecord ToRecord(const TriangleMeshData& d) { return {d.vertices, d.indices}; }

std::shared_ptr<const TriangleMeshData> FromRecord(const TriangleMeshRecord& r) {
    // An empty record stands for "no mesh", so a mesh without vertices and indices reads back as
    // null.
    if (r.vertices.empty() && r.indices.empty()) return nullptr;
    auto m = std::make_shared<TriangleMeshData>();
    m->vertices = r.vertices;
    m->indices = r.indices;
    return m;
}

TerrainSamples ToRecord(const HeightfieldData& d) {
    return {d.samplesX, d.samplesZ, d.cellSizeX, d.cellSizeZ, d.heights};
}

std::shared_ptr<const HeightfieldData> FromRecord(const TerrainSamples& r) {
    if (r.samplesX == 0 && r.samplesZ == 0 && r.heights.empty()) return nullptr;
    auto d = std::make_shared<HeightfieldData>();
    d->samplesX = r.samplesX;
    d->samplesZ = r.samplesZ;
    d->cellSizeX = r.cellSizeX;
    d->cellSizeZ = r.cellSizeZ;
    d->heights = r.heights;
    return d;
}

}  // namespace detail

}  // namespace engine
