/*
 * Connects rendering to the type registry, the asset database and the frame loop.
 * RegisterRenderTypes binds component names and asset loaders, so it has to run before scenes
 * naming them are read. Install sets the callback that draws the scene and adds a Render-stage
 * system that triggers a frame per tick; Uninstall undoes both. The two share the handle in
 * g_system, which keeps at most one such system installed from here.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshAsset.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/LODGroup.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/StaticBatchingUtility.h"
#include "engine/render/TrailRenderer.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

namespace {
// Handle of the installed Render-stage system; 0 means none.
int g_system = 0;

}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
    r.RegisterComponent<Camera>("Camera");
    r.RegisterComponent<Light>("Light");
    r.RegisterComponent<MeshFilter>("MeshFilter");
    r.RegisterComponent<MeshRenderer>("MeshRenderer");
    r.RegisterComponent<SpriteRenderer>("SpriteRenderer");
    r.RegisterComponent<ParticleSystem>("ParticleSystem");
    r.RegisterComponent<TrailRenderer>("TrailRenderer");
    r.RegisterComponent<StaticBatching>("StaticBatchRoot");  // the game has its own StaticBatching
    r.RegisterComponent<LODGroup>("LODGroup");
    r.RegisterComponent<RenderEnvironment>("RenderEnvironment");
    r.RegisterRecord<ParticleBurst>("ParticleBurst");
    // Static because the loaders below use these lists long after this call has returned; nullptr
    // marks each end.
    static const char* const kMaterialExt[] = {".material.json", ".json", nullptr};
    static const char* const kMeshExt[] = {".mesh.json", ".json", nullptr};
    static const char* const kImageExt[] = {".png", ".jpg", ".jpeg", ".tga", ".bmp", nullptr};
    // Loaded assets remember their path so scene files can name them again.
    AssetDatabase::RegisterLoader<Material>([](const std::string& p) {
        auto m = Material::Load(AssetDatabase::FileToLoad(p, kMaterialExt));
        // Keeps the path as requested, not the file name FileToLoad returned for it.
        m->assetPath = p;
        return m;
    });
    AssetDatabase::RegisterLoader<Mesh>([](const std::string& p) {
        auto m = MeshAsset::Load(AssetDatabase::FileToLoad(p, kMeshExt));
        m->assetPath = p;
        return m;
    });
    AssetDatabase::RegisterLoader<Texture2D>([](const std::string& p) {
        auto t = Texture2D::Load(AssetDatabase::FileToLoad(p, kImageExt));
        t->assetPath = p;
        return t;
    });
}

void RegisterRenderTypes() { RegisterRenderTypes(TypeRegistry::Instance()); }

void RenderSystem::Install(bool present) {
    Graphics::SetSceneRenderer([](GraphicsDevice& d) { SceneRenderer::Render(d); });
    // A repeated Install replaces the earlier system; leaving it would draw each frame twice. It
    // also lets a new `present` value take effect.
    if (g_system) FrameLoop::RemoveSystem(g_system);
    g_system = FrameLoop::AddSystem(FrameStage::Render, "render", [present] {
        // Comes before drawing because the scene renderer walks the list of static batches.
        StaticBatchingUtility::Prune();
        Graphics::RenderFrame(present);
    });
}

void RenderSystem::Uninstall() {
    if (g_system) FrameLoop::RemoveSystem(g_system);
    // Cleared so that a second Uninstall, or a later Install, does not remove a stale handle.
    g_system = 0;
    Graphics::SetSceneRenderer(nullptr);
}

}  // namespace engine
