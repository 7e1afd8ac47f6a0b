/*
 * Gives an existing object a terrain, box or mesh collider. The terrain and mesh functions first
 * gather their data in a shared object, and all three then add and fill the component inside
 * WhileInactive, so the collider is complete by the time its object wakes.
 */
#include "player/IslandColliders.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace saltmarrow::island {

namespace {
// A collider joins the world when it is enabled: fill it in while its object is asleep.
template <typename F>
void WhileInactive(engine::GameObject* object, F&& build) {
    // The state is remembered so that an object which was already asleep is not woken here.
    const bool active = object->activeSelf();
    if (active) object->SetActive(false);
    build();
    if (active) object->SetActive(true);
}
}  // namespace

void AddTerrainCollider(engine::GameObject* object, int samples, float cell, std::vector<float> worldHeights) {
    // One sample count and one cell size serve both axes, so the grid is square: 3 samples with a
    // cell of 2 span 4 units.
    auto field = std::make_shared<engine::HeightfieldData>();
    field->samplesX = samples;
    field->samplesZ = samples;
    field->cellSizeX = cell;
    field->cellSizeZ = cell;
    field->heights = std::move(worldHeights);
    WhileInactive(object, [&] { object->AddComponent<engine::TerrainCollider>()->terrainData = std::move(field); });
}

void AddBoxCollider(engine::GameObject* object, const engine::Vector3& center, const engine::Vector3& size) {
    WhileInactive(object, [&] {
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->center = center;
        box->size = size;
    });
}

void AddMeshCollider(engine::GameObject* object, const std::vector<engine::Vector3>& vertices,
                     const std::vector<uint32_t>& triangles) {
    auto mesh = std::make_shared<engine::TriangleMeshData>();
    // Copied, so the collider does not depend on the caller's vectors staying alive.
    mesh->vertices = vertices;
    mesh->indices.assign(triangles.begin(), triangles.end());
    WhileInactive(object, [&] { object->AddComponent<engine::MeshCollider>()->sharedMesh = std::move(mesh); });
}

}  // namespace saltmarrow::island
