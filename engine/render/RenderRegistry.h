#pragma once
// The enabled cameras, lights and renderers of all loaded scenes. Components add
// themselves when enabled and leave when disabled or destroyed, so the scene
// renderer never walks the object tree.
#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;

class RenderRegistry {
public:
    static void Add(Camera* c);
    static void Remove(Camera* c);
    static void Add(Light* l);
    static void Remove(Light* l);
    static void Add(Renderer* r);
    static void Remove(Renderer* r);
    static const std::vector<Camera*>& cameras();
    static const std::vector<Light*>& lights();
    static const std::vector<Renderer*>& renderers();
};

}  // namespace engine
