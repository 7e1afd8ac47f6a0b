#pragma once
// The enabled cameras, lights and renderers of all loaded scenes. Components add
// themselves when enabled and leave when disabled or destroyed, so the scene
// renderer never walks the object tree. A renderer whose bounds follow its transform
// joins the culling group of its culling root (CullingGroup); the others are listed
// apart and culled one by one. Adding and removing a renderer takes constant time:
// each keeps its places in the lists, and the last entry fills a hole.
#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;
struct CullingGroup;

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
    /// Every enabled renderer, in no particular order.
    static const std::vector<Renderer*>& renderers();
    /// The renderers culled one by one (those not in a culling group).
    static const std::vector<Renderer*>& ungroupedRenderers();
    static const std::vector<CullingGroup*>& cullingGroups();
    /// Hands renderers whose culling root changed (a reparent, a root marked or gone) to their new
    /// groups and marks groups whose sphere must be measured again. Once per frame, before culling.
    static void RefreshGroups();
};

}  // namespace engine
