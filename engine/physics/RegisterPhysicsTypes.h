#pragma once
// Registers the physics component types (and the physic material loader).
namespace engine {
class TypeRegistry;
void RegisterPhysicsTypes(TypeRegistry& registry);
void RegisterPhysicsTypes();
}  // namespace engine
