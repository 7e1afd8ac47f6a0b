/*
 * Builds shape descriptions for five kinds of collider geometry and tests whether one is usable.
 * Each factory fills just the fields its kind needs and leaves the rest at their defaults, without
 * checking anything. Problem() does the checking afterwards, reading the fields that belong to the
 * stored kind.
 */
#include "engine/physics/PhysicsTypes.h"

#include <cmath>

namespace engine {

PhysicsShape PhysicsShape::Box(Vector3 size, Vector3 center) {
    PhysicsShape s;
    s.kind = ShapeKind::Box;
    s.size = size;
    s.center = center;
    return s;
}

PhysicsShape PhysicsShape::Sphere(float radius, Vector3 center) {
    PhysicsShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

PhysicsShape PhysicsShape::Capsule(float radius, float height, int direction, Vector3 center) {
    PhysicsShape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    s.center = center;
    return s;
}

// The triangle data is shared, not copied; only the pointer moves in.
PhysicsShape PhysicsShape::Mesh(std::shared_ptr<const TriangleMeshData> mesh, Vector3 scale) {
    PhysicsShape s;
    s.kind = ShapeKind::Mesh;
    s.mesh = std::move(mesh);
    s.meshScale = scale;
    return s;
}

PhysicsShape PhysicsShape::Heightfield(std::shared_ptr<const HeightfieldData> field) {
    PhysicsShape s;
    s.kind = ShapeKind::Heightfield;
    s.heightfield = std::move(field);
    return s;
}

static bool Finite(float v) { return std::isfinite(v); }

// Returns null for a usable shape, otherwise the first problem found, as a string literal the
// caller must not free.
const char* PhysicsShape::Problem() const {
    if (!Vec3::IsFinite(center)) return "centre is not a finite vector";
    constexpr float kMin = 1e-6f;
    switch (kind) {
    case ShapeKind::Box:
        if (!Vec3::IsFinite(size)) return "box size is not finite";
        // The absolute value lets negative sizes through: -2 passes, 0 fails.
        if (std::fabs(size.x) < kMin || std::fabs(size.y) < kMin || std::fabs(size.z) < kMin)
            return "box has zero size";
        return nullptr;
    case ShapeKind::Sphere:
        // NaN compares false with kMin, so the finite test has to be there as well.
        if (!Finite(radius) || radius < kMin) return "sphere radius is zero, negative or not finite";
        return nullptr;
    case ShapeKind::Capsule:
        if (!Finite(radius) || radius < kMin) return "capsule radius is zero, negative or not finite";
        if (!Finite(height)) return "capsule height is not finite";
        if (direction < 0 || direction > 2) return "capsule direction must be 0, 1 or 2";
        return nullptr;
    case ShapeKind::Mesh: {
        if (!mesh) return "mesh collider has no mesh";
        if (!Vec3::IsFinite(meshScale) || std::fabs(meshScale.x) < kMin || std::fabs(meshScale.y) < kMin ||
            std::fabs(meshScale.z) < kMin)
            return "mesh scale is zero or not finite";
        // Zero is a multiple of 3, so the minimum catches an empty list; 7 indices fail the
        // remainder test.
        if (mesh->indices.size() < 3 || mesh->indices.size() % 3 != 0) return "mesh has no whole triangles";
        const int n = int(mesh->vertices.size());
        // With 4 vertices, indices 0 to 3 pass and 4 is rejected.
        for (int i : mesh->indices)
            if (i < 0 || i >= n) return "mesh index out of range";
        for (const Vector3& v : mesh->vertices)
            if (!Vec3::IsFinite(v)) return "mesh vertex is not finite";
        return nullptr;
    }
    case ShapeKind::Heightfield: {
        if (!heightfield) return "terrain collider has no height data";
        const HeightfieldData& h = *heightfield;
        if (h.samplesX < 2 || h.samplesZ < 2) return "height data needs at least 2x2 samples";
        // Widened before multiplying, so large grids do not overflow int. A 3 by 5 grid needs 15
        // heights.
        if (h.heights.size() != size_t(h.samplesX) * size_t(h.samplesZ)) return "height data size does not match";
        if (!Finite(h.cellSizeX) || !Finite(h.cellSizeZ) || h.cellSizeX < kMin || h.cellSizeZ < kMin)
            return "height data cell size is zero or not finite";
        for (float v : h.heights)
            if (!Finite(v)) return "height sample is not finite";
        return nullptr;
    }
    }
    // Reached when kind holds a value outside the listed cases.
    return "unknown shape kind";
}

}  // namespace engine
