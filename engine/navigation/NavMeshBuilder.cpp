/*
 * Gathers collider geometry from the loaded scenes, hands it to the navigation world to build, and
 * logs how much of a baked file could be reused. A full build goes through CollectSources, the
 * optional bake, the world's Build and then Finish, which remembers the filter and notifies the
 * NavigationSystem. UpdateNavMesh depends on that remembered filter, so it does nothing until a
 * full build has run. The filter and the built flag are shared by the whole process, and the
 * latest full build wins.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSourceTag.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {

// Kept so that a partial update picks its sources by the same rules as the build it patches.
NavMeshSourceFilter g_lastFilter;
bool g_hasBuilt = false;

// The build's time for the log, e.g. "12.3 ms".
std::string Milliseconds(const NavMeshBuildReport& r) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", r.milliseconds);
    return text;
}

// Starts at the object itself and climbs to the root, so one tag on a parent covers everything
// below it.
bool Marked(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject()->GetComponent<NavMeshSourceTag>()) return true;
    return false;
}

// Picks the most exact form each collider type allows: boxes, terrains and meshes keep their shape
// and transform, and other types fall back to their bounds. A terrain or mesh collider without
// data adds nothing.
void AddCollider(const Collider& c, NavMeshGeometry& out) {
    const Transform* t = c.transform();
    const Matrix4x4 m = t->localToWorldMatrix();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // Scales the unit cube below to the box and then shifts it, before m places it in the
        // world. With size (2, 1, 4) and center (0, 1, 0), the corner (.5, .5, .5) becomes (1,
        // 1.5, 2) in local space.
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), box->center) * glm::scale(Matrix4x4(1.0f), box->size);
        std::vector<Vector3> v = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                                  {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
        std::vector<int> idx = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        out.AddTriangles(v, idx, m * local);
    } else if (auto* terrain = dynamic_cast<const TerrainCollider*>(&c)) {
        if (terrain->terrainData) out.AddHeightfield(*terrain->terrainData, m);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        if (mesh->sharedMesh) out.AddTriangles(mesh->sharedMesh->vertices, mesh->sharedMesh->indices, m);
    } else if (!c.IsCharacterCollider()) {
        // Round shapes block as their bounds.
        PhysicsBounds b = c.bounds();
        // The bounds are added without m, as an unrotated box in world space. Bounds of zero size
        // are left out.
        if (b.size() != Vector3(0)) out.AddBox(b.center(), b.size());
    }
}

}  // namespace

// Replaces whatever out held, then adds every collider that passes the filter, across all loaded
// scenes.
void NavMeshBuilder::CollectSources(const NavMeshSourceFilter& filter, NavMeshGeometry& out) {
    out.Clear();
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene* scene = SceneManager::GetSceneAt(i);
        if (!scene || !scene->isLoaded()) continue;
        for (GameObject* go : scene->AllObjects()) {
            // Each layer is one bit of the mask: layer 3 tests 1 << 3 = 8, so a mask of 8 takes
            // that layer alone. The default mask ~0 has every bit set.
            if (!go->activeInHierarchy() || !(filter.layerMask & (1 << go->layer()))) continue;
            if (filter.onlyMarked && !Marked(go)) continue;
            for (Collider* c : go->GetComponents<Collider>()) {
                if (!c->enabled() || c->isTrigger || c->attachedRigidbody() || c->IsCharacterCollider()) continue;
                AddCollider(*c, out);
            }
        }
    }
}

bool NavMeshBuilder::BuildNavMesh(const NavMeshBuildSettings& settings, const NavMeshSourceFilter& filter,
                                  NavMeshBuildReport* report, const std::string& bakedFile) {
    NavMeshGeometry geometry;
    CollectSources(filter, geometry);
    NavigationSystem& nav = NavigationSystem::Instance();
    NavMeshBuildReport local;
    // The log lines below need the tile counts even when the caller asked for no report.
    NavMeshBuildReport& r = report ? *report : local;
    if (bakedFile.empty()) return Finish(nav, filter, nav.world().Build(geometry, settings, &r));
    NavMeshBake bake;
    std::string why;
    bool usable = NavMeshBake::ReadFile(bakedFile, bake, &why);
    // A bake that could not be read is passed as null, so the build still runs and makes its tiles
    // from the geometry.
    bool ok = nav.world().Build(geometry, settings, &r, usable ? &bake : nullptr);
    // One line either way: which baked tiles were used, or why some or all were not. A tile is
    // stale when the fingerprint of its input triangles differs from the one baked with it.
    const int tiles = r.tilesReused + r.tilesRebuilt;
    if (!usable)
        Debug::LogWarning("Navigation: baked navmesh ", bakedFile, " ", why, "; rebuilt ", r.tilesRebuilt,
                          " tiles at run time in ", Milliseconds(r));
    else if (ok && !r.bakeFitsGrid)
        // The bake named for this world was made for another tile grid: the world's extent or the
        // settings changed since (or it is another terrain's bake). Nothing in it can be reused.
        Debug::LogWarning("Navigation: baked navmesh ", bakedFile, " is stale: baked for another tile grid (the ",
                          "world's extent or the navmesh settings changed since); rebuilt all ", r.tilesRebuilt,
                          " tiles at run time in ", Milliseconds(r), " (run tools/navbake)");
    else if (ok && r.tilesRebuilt > 0)
        Debug::LogWarning("Navigation: baked navmesh ", bakedFile, " is stale: ", r.tilesRebuilt, " of ", tiles,
                          " tiles changed since the bake; ", r.tilesReused, " tiles reused, ", r.tilesRebuilt,
                          " rebuilt at run time in ", Milliseconds(r), " (run tools/navbake)");
    else
        Debug::Log("Navigation: baked navmesh ", bakedFile, ": ", r.tilesReused, " tiles reused, ", r.tilesRebuilt,
                   " rebuilt in ", Milliseconds(r));
    return Finish(nav, filter, ok);
}

// An empty bake and a failed write both end in the same error line, with why telling them apart.
// Nothing is written for an empty bake, so an existing file at that path stays as it was.
bool NavMeshBuilder::SaveBake(const std::string& path) {
    std::string why;
    NavMeshBake bake = NavigationSystem::Instance().world().Bake();
    if (bake.tiles.empty()) why = "no navmesh built";
    else if (NavMeshBake::WriteFile(path, bake, &why)) return true;
    Debug::LogError("Navigation: navmesh not baked to ", path, ": ", why);
    return false;
}

// Runs after failed builds too: the filter is stored, later updates are allowed and the
// NavigationSystem is told, while ok passes through unchanged.
bool NavMeshBuilder::Finish(NavigationSystem& nav, const NavMeshSourceFilter& filter, bool ok) {
    g_lastFilter = filter;
    g_hasBuilt = true;
    nav.OnMeshRebuilt();
    return ok;
}

int NavMeshBuilder::UpdateNavMesh(const Vector3& boundsMin, const Vector3& boundsMax) {
    if (!g_hasBuilt) {
        Debug::LogWarning("Navigation: UpdateNavMesh before any navmesh was built");
        return 0;
    }
    NavMeshGeometry geometry;
    // Collects the whole scene, not just the box; the bounds only tell RebuildTiles which tiles to
    // redo.
    CollectSources(g_lastFilter, geometry);
    NavigationSystem& nav = NavigationSystem::Instance();
    int n = nav.world().RebuildTiles(geometry, boundsMin, boundsMax);
    nav.OnMeshRebuilt();
    return n;
}

}  // namespace engine
