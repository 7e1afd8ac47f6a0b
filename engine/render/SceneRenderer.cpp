#include "engine/render/SceneRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CullingGroup.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/StaticBatchingUtility.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int g_lastVisible = 0;

LightingState CurrentLighting() {
    LightingState l;
    if (Light* sun = Light::sun()) {
        l.hasLight = true;
        l.directionToLight = -Vec3::Normalized(sun->transform()->forward());
        float i = std::max(0.0f, sun->intensity);
        l.lightColor = {sun->color.r * i, sun->color.g * i, sun->color.b * i, 1};
    }
    l.ambient = RenderSettings::ambientLight;
    l.fog = RenderSettings::fog;
    l.fogMode = int(RenderSettings::fogMode);
    l.fogColor = RenderSettings::fogColor;
    l.fogStart = RenderSettings::fogStartDistance;
    l.fogEnd = RenderSettings::fogEndDistance;
    l.fogDensity = RenderSettings::fogDensity;
    return l;
}

RenderView MakeView(const Camera& cam, const ViewSetup& setup) {
    RenderView v;
    v.camera = &cam;
    v.position = setup.position;
    v.forward = setup.forward();
    v.up = setup.rotation * Vector3(0, 1, 0);
    v.right = setup.rotation * Vector3(1, 0, 0);
    v.view = Projection::View(setup);
    v.projection = Projection::Proj(setup);
    v.frustum = Projection::FrustumPlanes(v.projection * v.view);
    v.cullingMask = cam.cullingMask;
    v.layerCullDistances = cam.layerCullDistances;
    v.layerCullSpherical = cam.layerCullSpherical;
    v.farClip = setup.farClip;
    v.orthographic = setup.orthographic;
    const float halfHeight = setup.pixelRect.height * 0.5f;
    v.pixelsPerUnit = setup.orthographic
                          ? halfHeight / std::max(setup.orthographicSize, 1e-4f)
                          : halfHeight / std::max(std::tan(glm::radians(setup.fieldOfView) * 0.5f), 1e-4f);
    return v;
}

// One renderer as every camera of a frame sees it: gathered once per rendered frame into one flat list, so
// culling a camera reads this list alone and touches a renderer only when it is drawn per view.
struct FrameEntry {
    Renderer* renderer = nullptr;
    Vector3 center{0, 0, 0};
    float radius = 0;
    int layer = 0;
    int lodLevel = -1;
    LODGroup* lodGroup = nullptr;
    bool asked = false;  // FrameDraw asked (by the first camera that sees it)
    Renderer::FrameDrawKind kind = Renderer::FrameDrawKind::PerView;
    bool visible = false;
    DrawItem item;
};

std::vector<FrameEntry>& FrameList() {
    static auto* list = new std::vector<FrameEntry>();  // kept between frames: no allocation once grown
    return *list;
}

// A camera of this frame with its view, worked out once before culling.
struct FrameCamera {
    Camera* camera = nullptr;
    ViewSetup setup;
    RenderView view;
    bool drawn = false;      // false: no pixels to draw into
    float groupLimit = -1;   // farthest per-layer cull distance over its layers; -1: the far plane only
};

std::vector<FrameCamera>& FrameCameras() {
    static auto* list = new std::vector<FrameCamera>();
    return *list;
}

int g_groupsCulled = 0;
bool g_groupCulling = true;

float GroupDistanceLimit(const RenderView& v) {
    float limit = 0;
    for (int layer = 0; layer < 32; ++layer) {
        if ((v.cullingMask & (1 << layer)) == 0) continue;
        const float d = v.layerCullDistances[size_t(layer)];
        if (!(d > 0)) return -1;  // a layer only the far plane limits
        limit = std::max(limit, d);
    }
    return std::min(limit, v.farClip);
}

// Whether the view may see any part of a culling group: each test lets through every sphere that a part
// inside the group's sphere could pass RenderView::Sees with, so a part culled here would be culled alone.
bool GroupMaySee(const FrameCamera& fc, const Vector3& center, float radius, float partRadius) {
    const RenderView& v = fc.view;
    if (!fc.drawn || v.cullingMask == 0) return false;
    if (fc.groupLimit >= 0) {
        const float d = v.layerCullSpherical ? glm::distance(center, v.position) : glm::dot(center - v.position, v.forward);
        if (d - radius > fc.groupLimit) return false;
    }
    if (v.pixelsPerUnit > 0 && partRadius > 0) {
        if (v.orthographic) {
            if (partRadius * v.pixelsPerUnit < RenderView::kMinimumPixelRadius) return false;
        } else {
            // No part is nearer than the sphere's near side, none larger than the largest part.
            const float nearest = glm::distance(center, v.position) - radius;
            if (nearest > 1e-3f && partRadius * v.pixelsPerUnit / nearest < RenderView::kMinimumPixelRadius) return false;
        }
    }
    return Projection::SphereInFrustum(v.frustum, center, radius);
}

void AddEntry(Renderer* r, int layersDrawn) {
    const int layer = r->layer();
    // The layer test first: what no camera draws need not know where it is.
    if (layer < 0 || layer >= 32 || (layersDrawn & (1 << layer)) == 0 || r->drawnElsewhere()) return;
    FrameEntry& e = FrameList().emplace_back();
    e.renderer = r;
    e.layer = layer;
    e.lodLevel = r->lodLevel();
    if (e.lodLevel >= 0) e.lodGroup = r->lodGroup();
    const Bounds& b = r->renderBounds();
    e.center = b.center;
    e.radius = glm::length(b.extents);
}

void GatherFrame(int layersDrawn) {
    FrameList().clear();
    Transform::BeginSeenPass();
    // Renderers culled one by one count as seen: poses above them are written before their bounds are read.
    for (Renderer* r : RenderRegistry::ungroupedRenderers()) {
        if (Transform* t = r->transform()) t->MarkSeen();
        AddEntry(r, layersDrawn);
    }
    RenderRegistry::RefreshGroups();
    int culled = 0;
    for (CullingGroup* g : RenderRegistry::cullingGroups()) {
        Vector3 center;
        float radius = 0, partRadius = 0;
        // Off, or a group without its root: every part is looked at.
        const bool measured = g->WorldSphere(center, radius, partRadius);
        bool seen = !g_groupCulling || !measured;
        for (size_t i = 0; !seen && i < FrameCameras().size(); ++i)
            seen = GroupMaySee(FrameCameras()[i], center, radius, partRadius);
        if (!seen) {
            ++culled;  // none of its parts is read: no bounds, no world matrices
            continue;
        }
        // Poses left unwritten while no camera saw it are written before the parts' matrices are made.
        if (Transform* root = g->root.get()) root->MarkSeen();
        if (measured) g->UpdateWorlds();
        for (Renderer* r : g->members) AddEntry(r, layersDrawn);
    }
    g_groupsCulled = culled;
}

void RenderCamera(GraphicsDevice& device, const FrameCamera& fc, const LightingState& lighting, RenderQueue& queue) {
    if (!fc.drawn) return;
    const Camera& cam = *fc.camera;
    const ViewSetup& setup = fc.setup;
    const RenderView& view = fc.view;
    CameraPass pass;
    pass.view = view.view;
    pass.projection = view.projection;
    pass.position = view.position;
    pass.viewport = {int(setup.pixelRect.x), int(setup.pixelRect.y), int(setup.pixelRect.width + 0.5f),
                     int(setup.pixelRect.height + 0.5f)};
    pass.target = cam.targetTexture.get();
    pass.clearColor = cam.clearFlags == CameraClearFlags::Skybox || cam.clearFlags == CameraClearFlags::SolidColor;
    pass.clearDepth = cam.clearFlags != CameraClearFlags::Nothing;
    pass.background = cam.backgroundColor;
    pass.lighting = lighting;
    device.BeginPass(pass);

    queue.Clear();
    int visible = 0;
    for (FrameEntry& e : FrameList()) {
        if (!view.Sees(e.layer, e.center, e.radius)) continue;
        if (e.lodLevel >= 0 && !LODGroup::Shows(e.lodGroup, e.lodLevel, view.position)) continue;
        const float nearDistance = std::max(0.0f, glm::distance(view.position, e.center) - e.radius);
        if (!e.asked) {
            // Made on first sight: what no camera sees this frame is never asked for its look or matrix.
            e.kind = e.renderer->FrameDraw(e.item);
            e.asked = true;
        }
        if (e.kind == Renderer::FrameDrawKind::Nothing) continue;  // no mesh to draw: not drawn, not visible
        if (e.kind == Renderer::FrameDrawKind::PerView) {
            const size_t firstItem = queue.size();
            e.renderer->CollectDraws(view, queue);
            queue.SetNearDistance(firstItem, nearDistance);
        } else {
            DrawItem& item = queue.Add(e.item);
            item.distance = glm::distance(view.position, Vector3(item.model[3]));
            item.nearDistance = nearDistance;
        }
        e.visible = true;
        ++visible;
    }
    for (const auto& batch : StaticBatchingUtility::batches()) {
        if (!batch->intact()) continue;
        if (batch->lodLevel >= 0 && !LODGroup::Shows(batch->lodGroup.get(), batch->lodLevel, view.position)) continue;
        Bounds b = batch->bounds();
        if (!view.Sees(batch->layer, b.center, glm::length(b.extents))) continue;
        DrawItem item;
        item.mesh = batch->mesh.get();
        item.shading = batch->material->shading;
        item.color = batch->material->color();
        item.texture = batch->material->mainTexture().get();
        item.nearDistance = std::max(0.0f, glm::distance(view.position, b.center) - glm::length(b.extents));
        queue.Add(item);
        for (auto& m : batch->members) m->MarkVisible();
        visible += int(batch->members.size());
    }
    queue.Submit(device);
    device.EndPass();
    g_lastVisible = visible;
}

}  // namespace

void SceneRenderer::Render(GraphicsDevice& device) {
    StaticBatch::NextFrame();
    Renderer::CountRenderedFrame();
    static auto* camsKept = new std::vector<Camera*>();  // reused: no allocation per frame
    std::vector<Camera*>& cams = *camsKept;
    cams = RenderRegistry::cameras();
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    bool screenDrawn = false;
    static RenderQueue queue;
    const LightingState lighting = CurrentLighting();
    int layersDrawn = 0;
    std::vector<FrameCamera>& frameCams = FrameCameras();
    frameCams.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) {
        Camera* c = cams[i];
        layersDrawn |= c->cullingMask;
        FrameCamera& fc = frameCams[i];
        fc.camera = c;
        fc.setup = c->viewSetup();
        fc.drawn = fc.setup.pixelRect.width >= 1 && fc.setup.pixelRect.height >= 1;
        if (!fc.drawn) continue;
        fc.view = MakeView(*c, fc.setup);
        fc.groupLimit = GroupDistanceLimit(fc.view);
    }
    GatherFrame(layersDrawn);
    for (size_t i = 0; i < cams.size(); ++i) {
        Camera* c = cams[i];
        if (!c->targetTexture && !screenDrawn) {
            // Whatever the first screen camera leaves uncovered should not show stale pixels.
            CameraPass clear;
            clear.viewport = {0, 0, Screen::width(), Screen::height()};
            clear.background = Color::black();
            device.BeginPass(clear);
            device.EndPass();
            screenDrawn = true;
        }
        RenderCamera(device, frameCams[i], lighting, queue);
    }
    for (FrameEntry& e : FrameList())
        if (e.visible) e.renderer->MarkVisible();
    if (!screenDrawn) {
        CameraPass clear;
        clear.viewport = {0, 0, Screen::width(), Screen::height()};
        clear.background = Color::black();
        device.BeginPass(clear);
        device.EndPass();
    }
}

int SceneRenderer::lastVisibleCount() { return g_lastVisible; }
int SceneRenderer::lastCulledGroups() { return g_groupsCulled; }
void SceneRenderer::SetGroupCulling(bool on) { g_groupCulling = on; }
bool SceneRenderer::groupCulling() { return g_groupCulling; }

}  // namespace engine
