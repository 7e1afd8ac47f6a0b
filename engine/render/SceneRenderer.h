#pragma once
// Draws the enabled cameras of the loaded scenes: render-texture cameras first,
// then by depth. Culling groups no camera can see are passed over whole; each
// camera then culls the renderers left (layer mask, per-layer cull distances,
// smallness, frustum), lights them with the sun, ambient and fog, and hands
// sorted, instanced draws to the device.
namespace engine {

class GraphicsDevice;

class SceneRenderer {
public:
    static void Render(GraphicsDevice& device);
    /// Renderers drawn by the last camera (tests of culling).
    static int lastVisibleCount();
    /// Culling groups of the last rendered frame that no camera could see (their parts were not read).
    static int lastCulledGroups();
    /// Culling groups first (on by default); off, every renderer is culled on its own, which draws the
    /// same (comparisons of the two, and of their cost).
    static void SetGroupCulling(bool on);
    static bool groupCulling();
};

}  // namespace engine
