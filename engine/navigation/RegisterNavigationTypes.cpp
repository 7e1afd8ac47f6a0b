/*
 * Enters the navigation components in a TypeRegistry under names equal to their class names; the
 * overload without arguments does so for the shared TypeRegistry::Instance().
 */
#include "engine/navigation/RegisterNavigationTypes.h"

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBakeReference.h"
#include "engine/navigation/NavMeshPatrol.h"
#include "engine/navigation/NavMeshSourceTag.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

void RegisterNavigationTypes(TypeRegistry& r) {
    // The name is a separate string, so renaming the class does not change it.
    r.RegisterComponent<NavMeshAgent>("NavMeshAgent");
    r.RegisterComponent<NavMeshSurface>("NavMeshSurface");
    r.RegisterComponent<NavMeshSourceTag>("NavMeshSourceTag");
    r.RegisterComponent<NavMeshPatrol>("NavMeshPatrol");
    r.RegisterComponent<NavMeshBakeReference>("NavMeshBakeReference");
}

void RegisterNavigationTypes() { RegisterNavigationTypes(TypeRegistry::Instance()); }

}  // namespace engine
