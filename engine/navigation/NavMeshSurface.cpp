/*
 * Runs a navmesh build from a component's settings, at start or on request, and exposes those
 * settings and the last build's results by name. BuildNavMesh turns the fields into a source
 * filter, chooses a baked file, resolves it through the AssetDatabase and leaves the work to
 * NavMeshBuilder, which fills m_report.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/Find.h"
#include "engine/navigation/NavMeshBakeReference.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/serialize/AssetDatabase.h"

#include <cstdlib>

namespace engine {

// The first enabled reference that names a file wins, so with several loaded the result depends on
// the search order. An empty result means no reference and no file of its own, and the build then
// runs without a bake.
std::string NavMeshSurface::BakeForLoadedWorld() const {
    for (NavMeshBakeReference* ref : FindObjectsOfType<NavMeshBakeReference>())
        if (ref->enabled() && !ref->bakedFile.empty()) return ref->bakedFile;
    return bakedFile;
}

bool NavMeshSurface::BuildNavMesh() {
    NavMeshSourceFilter filter;
    filter.layerMask = layerMask;
    filter.onlyMarked = onlyMarked;
    const std::string baked = BakeForLoadedWorld();
    // Keeps the asset path as it was named, not the resolved file, and records it even if the
    // build fails.
    m_lastBakedFile = baked;
    std::string file = baked.empty() ? "" : AssetDatabase::FileToLoad(baked);
    if (!baked.empty() && file.empty()) file = baked;  // refused path: reported missing, rebuilt
    bool ok = NavMeshBuilder::BuildNavMesh(settings, filter, &m_report, file);
    // tools/navbake runs the game with this set to write what was just built.
    if (const char* out = std::getenv("SALTMARROW_NAVBAKE_OUT"); out && *out && ok) NavMeshBuilder::SaveBake(out);
    return ok;
}

void NavMeshSurface::Start() {
    if (buildOnStart) BuildNavMesh();
}

// Setters only store the value, so a changed setting has no effect on the mesh until BuildNavMesh
// runs again. The debugDraw property belongs to the single NavigationSystem instance, so changing
// it on one surface changes it for all.
void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
    t.Field("layerMask", &NavMeshSurface::layerMask);
    t.Field("onlyMarked", &NavMeshSurface::onlyMarked);
    t.Field("buildOnStart", &NavMeshSurface::buildOnStart);
    t.Field("bakedFile", &NavMeshSurface::bakedFile);
    // Registers one float of the nested settings struct, which a plain Field on the surface does
    // not reach. The accessors capture m by value because they are kept after this call's
    // parameter is gone.
    auto setting = [&t](const char* name, float NavMeshBuildSettings::*m) {
        t.template Property<float>(
            name, [m](const NavMeshSurface& s) { return s.settings.*m; },
            [m](NavMeshSurface& s, float v) { s.settings.*m = v; });
    };
    setting("agentRadius", &NavMeshBuildSettings::agentRadius);
    setting("agentHeight", &NavMeshBuildSettings::agentHeight);
    setting("agentClimb", &NavMeshBuildSettings::agentClimb);
    setting("agentSlope", &NavMeshBuildSettings::agentSlope);
    setting("cellSize", &NavMeshBuildSettings::cellSize);
    setting("cellHeight", &NavMeshBuildSettings::cellHeight);
    // An int, so it cannot go through the helper above, which takes pointers to float members.
    t.template Property<int>(
        "tileSize", [](const NavMeshSurface& s) { return s.settings.tileSize; },
        [](NavMeshSurface& s, int v) { s.settings.tileSize = v; });
    // The empty setter makes this a read-only result: a write is accepted and ignored. The other
    // lastBuild properties work the same way.
    t.template Property<double>(
        "lastBuildMilliseconds", [](const NavMeshSurface& s) { return s.lastBuildMilliseconds(); },
        [](NavMeshSurface&, double) {});
    t.template Property<int>(
        "lastBuildPolygons", [](const NavMeshSurface& s) { return s.lastBuildPolygons(); }, [](NavMeshSurface&, int) {});
    // The debug draw toggle of the windowed build (mesh edges and agent paths).
    t.template Property<bool>(
        "debugDraw", [](const NavMeshSurface&) { return NavigationSystem::Instance().debugDraw; },
        [](NavMeshSurface&, bool on) { NavigationSystem::Instance().debugDraw = on; });
    t.template Property<int>(
        "lastBuildTilesRebuilt", [](const NavMeshSurface& s) { return s.lastBuild().tilesRebuilt; },
        [](NavMeshSurface&, int) {});
    t.template Property<int>(
        "lastBuildTilesReused", [](const NavMeshSurface& s) { return s.lastBuild().tilesReused; },
        [](NavMeshSurface&, int) {});
    t.template Property<std::string>(
        "lastBuildBakedFile", [](const NavMeshSurface& s) { return s.lastBuildBakedFile(); },
        [](NavMeshSurface&, const std::string&) {});
    // Lets a rebuild be started by name, for example after new settings were written through the
    // properties above.
    t.Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

}  // namespace engine
