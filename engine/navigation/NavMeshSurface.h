#pragma once
// A scene's navmesh settings asset and build trigger: builds at Start (when
// asked) and on BuildNavMesh.
#include "engine/core/Component.h"
#include "engine/navigation/NavMeshTypes.h"
#include "engine/serialize/TypeRegistry.h"

#include <string>

namespace engine {

class NavMeshSurface : public Component {
public:
    int layerMask = ~0;
    bool onlyMarked = false;
    bool buildOnStart = true;
    NavMeshBuildSettings settings;
    /// Asset path of a baked navmesh whose unchanged tiles are reused; "" builds all. A loaded
    /// terrain's NavMeshBakeReference names its own bake, which is taken instead.
    std::string bakedFile;

    bool BuildNavMesh();
    /// Milliseconds and polygons of the last build (for tools and checks).
    double lastBuildMilliseconds() const { return m_report.milliseconds; }
    int lastBuildPolygons() const { return m_report.polygons; }
    const NavMeshBuildReport& lastBuild() const { return m_report; }
    /// The bake the last build was given ("" none): the loaded terrain's, else bakedFile.
    const std::string& lastBuildBakedFile() const { return m_lastBakedFile; }
    std::string BakeForLoadedWorld() const;

    static void Reflect(TypeBuilder<NavMeshSurface>& t);

protected:
    void Start() override;

private:
    NavMeshBuildReport m_report;
    std::string m_lastBakedFile;
};

}  // namespace engine
