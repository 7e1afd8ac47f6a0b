#pragma once
// Draws the enabled cameras of the loaded scenes: render-texture cameras first,
// then by depth. Each camera culls the registered renderers (layer mask,
// per-layer cull distances, frustum), lights them with the sun, ambient and fog,
// and hands sorted, instanced draws to the device.
namespace engine {

class GraphicsDevice;

class SceneRenderer {
public:
    static void Render(GraphicsDevice& device);
    /// Renderers drawn by the last camera (tests of culling).
    static int lastVisibleCount();
};

}  // namespace engine
