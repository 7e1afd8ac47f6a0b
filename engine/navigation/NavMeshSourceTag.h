#pragma once
// Marks an object and its children as navigation-static geometry for builds
// that take only marked objects.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

class NavMeshSourceTag : public Component {
public:
    static void Reflect(TypeBuilder<NavMeshSourceTag>&) {}
};

}  // namespace engine
