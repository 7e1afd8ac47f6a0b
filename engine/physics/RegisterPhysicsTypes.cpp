/*
 * Ties the physics component and record types to string names in a type registry, and hooks the
 * PhysicMaterial loader into the asset database. The overload that takes a registry does the work;
 * the one without arguments runs it on the shared instance.
 */
#include "engine/physics/RegisterPhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& r) {
    r.RegisterComponent<Rigidbody>("Rigidbody");
    r.RegisterComponent<BoxCollider>("BoxCollider");
    r.RegisterComponent<SphereCollider>("SphereCollider");
    r.RegisterComponent<CapsuleCollider>("CapsuleCollider");
    r.RegisterComponent<MeshCollider>("MeshCollider");
    r.RegisterComponent<TerrainCollider>("TerrainCollider");
    r.RegisterComponent<CharacterController>("CharacterController");
    r.RegisterRecord<PhysicMaterial>("PhysicMaterial");
    r.RegisterRecord<TerrainSamples>("TerrainSamples");
    r.RegisterRecord<TriangleMeshRecord>("TriangleMeshRecord");
    // The loader goes to AssetDatabase itself, not to `r`, so a call with a separate registry
    // still changes that common state.
    AssetDatabase::RegisterLoader<PhysicMaterial>(&PhysicMaterial::LoadAsset);
}

void RegisterPhysicsTypes() { RegisterPhysicsTypes(TypeRegistry::Instance()); }

}  // namespace engine
