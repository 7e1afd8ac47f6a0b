/*
 * Draws the navigation system's debug lines as one coloured mesh on a GameObject that is made the
 * first time drawing is switched on. Install hooks Tick into LateUpdate; Tick handles the key,
 * shows or hides the holder, and every few frames has Rebuild refill the shared mesh from fresh
 * line lists. The mesh, its holder and the last build frame live in one state struct that outlasts
 * scene changes.
 */
#include "engine/runtime/NavMeshDebugDraw.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <memory>

namespace engine {

namespace {
struct DebugDrawState {
    Ref<GameObject> holder;
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    // Far enough back that the first shown tick rebuilds at once: at frame 0 the gap is 1000, well
    // over 6.
    int lastBuildFrame = -1000;
};
DebugDrawState& S() {
    // Never deleted, so the mesh and the object reference are not torn down among other statics at
    // exit.
    static auto* s = new DebugDrawState();
    return *s;
}

// A segment becomes a ribbon facing up, a little above the surface.
void AddRibbon(Mesh& m, Vector3 a, Vector3 b, float width, const Color& c) {
    Vector3 d = b - a;
    // The width is laid out in the ground plane. A vertical segment flattens to zero length and
    // has no sideways direction, so it is skipped.
    d.y = 0;
    if (Vec3::SqrMagnitude(d) < 1e-8f) return;
    Vector3 side = Vec3::Normalized(Vec3::Cross(Vectors::up, d)) * (width * 0.5f);
    a.y += 0.05f;
    b.y += 0.05f;
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // The index list below relies on this corner order around the ribbon.
    for (const Vector3& p : {a - side, a + side, b + side, b - side}) {
        m.vertices.push_back(p);
        m.normals.push_back(Vectors::up);
        m.colors.push_back(c);
    }
    // Both windings, so the ribbon shows from above and below.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) m.triangles.push_back(base + i);
}

void Rebuild() {
    DebugDrawState& s = S();
    std::vector<Vector3> meshLines, pathLines;
    NavigationSystem::Instance().CollectDebugLines(meshLines, pathLines);
    Mesh& m = *s.mesh;
    m.Clear();
    // Points come in pairs, so the step is 2; an empty list or an unpaired last point draws
    // nothing.
    for (size_t i = 0; i + 1 < meshLines.size(); i += 2) AddRibbon(m, meshLines[i], meshLines[i + 1], 0.06f, {0.2f, 0.6f, 1.0f, 1});
    for (size_t i = 0; i + 1 < pathLines.size(); i += 2) AddRibbon(m, pathLines[i], pathLines[i + 1], 0.15f, {1.0f, 0.85f, 0.1f, 1});
    m.MarkChanged();
}

void Tick() {
    DebugDrawState& s = S();
    NavigationSystem& nav = NavigationSystem::Instance();
    if (Input::GetKeyDown(KeyCode::F3)) nav.debugDraw = !nav.debugDraw;
    if (!nav.debugDraw) {
        if (GameObject* go = s.holder.get()) go->SetActive(false);
        return;
    }
    // If the holder is gone, a new one is made around the same mesh.
    if (!s.holder) {
        GameObject* go = GameObject::Create("NavMeshDebugDraw");
        DontDestroyOnLoad(go);
        go->AddComponent<MeshFilter>()->SetSharedMesh(s.mesh);
        auto material = std::make_shared<Material>(ShadingModel::Unlit, "NavMeshDebug");
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        s.holder = go;
    }
    s.holder->SetActive(true);
    // Paths change every frame but a rebuild costs a little: ten times a second is enough to read.
    if (Time::frameCount() - s.lastBuildFrame >= 6) {
        Rebuild();
        s.lastBuildFrame = Time::frameCount();
    }
}
}  // namespace

void NavMeshDebugDraw::Install() {
    // A second registration would run Tick twice a frame, and one press of F3 would toggle twice
    // and cancel out.
    static bool installed = false;
    if (installed) return;
    installed = true;
    FrameLoop::AddSystem(FrameStage::LateUpdate, "navmesh debug draw", Tick, 1000);
}

}  // namespace engine
