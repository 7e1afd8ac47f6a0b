#pragma once
// The mesh half of the island builder: shared looks (one material per name) and
// primitive shapes placed under a parent, used by the ground, the props and the
// structures alike.
#include "engine/core/Math.h"
#include "engine/render/Primitives.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace saltmarrow::island {

/// One shared lit material per look name, so every palm draws with the same one.
std::shared_ptr<engine::Material> Look(const std::string& name, engine::Color color);
/// The layer of that name, or Default when the project has none.
int LayerOf(const char* name);
/// A primitive mesh under `parent` (its layer is the parent's).
engine::GameObject* Shape(const std::string& name, engine::PrimitiveType type, engine::Transform* parent,
                          const engine::Vector3& position, const engine::Vector3& euler, const engine::Vector3& scale,
                          const std::shared_ptr<engine::Material>& look);
/// The same with a shared primitive of fewer segments (palm fronds, boulders: many on screen at once).
engine::GameObject* Shape(const std::string& name, engine::PrimitiveType type, int segments, engine::Transform* parent,
                          const engine::Vector3& position, const engine::Vector3& euler, const engine::Vector3& scale,
                          const std::shared_ptr<engine::Material>& look);

}  // namespace saltmarrow::island
