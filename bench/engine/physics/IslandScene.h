#pragma once
// The benchmark island: a 300 x 300 m height field with 300 static props, the
// same numbers for our world and for raw Bullet.
#include "engine/physics/PhysicsTypes.h"

#include <cmath>
#include <memory>
#include <vector>

namespace engine::bench {

inline std::shared_ptr<HeightfieldData> IslandHeights() {
    auto f = std::make_shared<HeightfieldData>();
    f->samplesX = f->samplesZ = 151;
    f->cellSizeX = f->cellSizeZ = 2.0f;
    for (int z = 0; z < 151; ++z)
        for (int x = 0; x < 151; ++x) {
            float dx = (x - 75) / 75.0f, dz = (z - 75) / 75.0f;
            float dome = 12.0f * (1.0f - (dx * dx + dz * dz));
            float bumps = 1.5f * std::sin(x * 0.31f) * std::cos(z * 0.27f);
            f->heights.push_back(dome + bumps);
        }
    return f;
}

struct Prop {
    ShapeKind kind;
    Vector3 position;
    Vector3 size;  // box size, or radius in x and height in y
};

/// 300 props scattered with a fixed sequence (boxes, spheres, capsules).
inline std::vector<Prop> IslandProps() {
    std::vector<Prop> props;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 300; ++i) {
        float x = -130 + next() * 260, z = -130 + next() * 260;
        float dx = x / 150, dz = z / 150;
        float y = 12.0f * (1.0f - (dx * dx + dz * dz)) + 1.0f;
        ShapeKind k = i % 3 == 0 ? ShapeKind::Box : i % 3 == 1 ? ShapeKind::Sphere : ShapeKind::Capsule;
        props.push_back({k, {x, y, z}, {1 + next() * 3, 1 + next() * 3, 1 + next() * 3}});
    }
    return props;
}

/// Ray origins above the island pointing down and sideways, fixed.
inline std::vector<std::pair<Vector3, Vector3>> IslandRays(int n) {
    std::vector<std::pair<Vector3, Vector3>> rays;
    uint32_t seed = 777;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < n; ++i) {
        Vector3 o(-140 + next() * 280, 20 + next() * 10, -140 + next() * 280);
        Vector3 d(next() * 2 - 1, -0.5f - next(), next() * 2 - 1);
        rays.emplace_back(o, glm::normalize(d));
    }
    return rays;
}

}  // namespace engine::bench
