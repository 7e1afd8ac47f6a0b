#pragma once
// Hooks rendering into the frame and registers the render component types.
//   RegisterRenderTypes(registry)  - component names for scenes and prefabs, and
//                                    asset loaders for materials, meshes, textures
//   RenderSystem::Install()        - the Render stage draws a frame each tick
namespace engine {

class TypeRegistry;

/// Registers Camera, Light, MeshFilter, MeshRenderer, SpriteRenderer, ParticleSystem,
/// TrailRenderer, StaticBatching and RenderEnvironment, and the asset loaders of Material, Mesh and Texture2D.
void RegisterRenderTypes(TypeRegistry& registry);
void RegisterRenderTypes();

class RenderSystem {
public:
    /// Installs the scene renderer and the Render-stage system (idempotent).
    /// With `present` false frames are drawn but not shown (benchmarks).
    static void Install(bool present = true);
    static void Uninstall();
};

}  // namespace engine
