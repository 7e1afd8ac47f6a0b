#pragma once
// Names the baked navmesh of the world it belongs to. Put on a terrain, it travels with it: while
// the terrain is loaded, navmesh surfaces take this bake in place of their own bakedFile, so each
// terrain starts with the tiles baked for it.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

#include <string>

namespace engine {

class NavMeshBakeReference : public Component {
public:
    /// Asset path of the bake (see NavMeshSurface::bakedFile).
    std::string bakedFile;

    static void Reflect(TypeBuilder<NavMeshBakeReference>& t) { t.Field("bakedFile", &NavMeshBakeReference::bakedFile); }
};

}  // namespace engine
