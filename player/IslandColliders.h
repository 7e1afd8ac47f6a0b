#pragma once
// The physics half of the island builder: the terrain collider and the props'
// colliders, kept apart from the meshes so each half reads on its own.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace saltmarrow::island {

/// Heights in world units, row-major along z, on a square grid of `cell` metres.
void AddTerrainCollider(engine::GameObject* object, int samples, float cell, std::vector<float> worldHeights);
void AddBoxCollider(engine::GameObject* object, const engine::Vector3& center, const engine::Vector3& size);
void AddMeshCollider(engine::GameObject* object, const std::vector<engine::Vector3>& vertices,
                     const std::vector<uint32_t>& triangles);

}  // namespace saltmarrow::island
