/*
 * Creates visible objects from primitives and shares the materials and finer-grained meshes
 * between them. Callers get a material from Look and pass it to Shape. Nothing here adds a
 * collider, so a shape that must be solid needs one from its caller.
 */
#include "player/world/IslandShapes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <map>

namespace saltmarrow::island {

// The name alone is the key: while a material of that name is alive, the color passed in is
// ignored. The cache holds weak references, so once the last user lets go the next call makes a
// new material.
std::shared_ptr<engine::Material> Look(const std::string& name, engine::Color color) {
    static std::map<std::string, std::weak_ptr<engine::Material>> cache;
    if (auto m = cache[name].lock()) return m;
    auto m = std::make_shared<engine::Material>(engine::ShadingModel::Lit, name);
    m->SetColorMain(color);
    cache[name] = m;
    return m;
}

int LayerOf(const char* name) {
    const int layer = engine::LayerMask::NameToLayer(name);
    return layer < 0 ? 0 : layer;
}

engine::GameObject* Shape(const std::string& name, engine::PrimitiveType type, engine::Transform* parent,
                          const engine::Vector3& position, const engine::Vector3& euler, const engine::Vector3& scale,
                          const std::shared_ptr<engine::Material>& look) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    // Copied once at creation, so the parent's layer must be set before its shapes are made.
    o->SetLayer(parent ? parent->gameObject()->layer() : 0);
    o->transform()->SetLocalPosition(position);
    o->transform()->SetLocalEulerAngles(euler);
    o->transform()->SetLocalScale(scale);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Get(type));
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(look);
    return o;
}

engine::GameObject* Shape(const std::string& name, engine::PrimitiveType type, int segments, engine::Transform* parent,
                          const engine::Vector3& position, const engine::Vector3& euler, const engine::Vector3& scale,
                          const std::shared_ptr<engine::Material>& look) {
    // Unlike the materials, these meshes are held until the program ends, one for each pair of
    // type and segment count.
    static std::map<std::pair<int, int>, std::shared_ptr<engine::Mesh>> meshes;
    auto& mesh = meshes[{int(type), segments}];
    if (!mesh) mesh = engine::Primitives::Build(type, segments);
    engine::GameObject* o = Shape(name, type, parent, position, euler, scale, look);
    // Replaces the standard mesh that the other overload has just assigned.
    o->GetComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    return o;
}

}  // namespace saltmarrow::island
