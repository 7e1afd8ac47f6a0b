/*
 * Hides props that stand between the camera and the player's head by switching off their
 * renderers, and switches them on again once the view is clear. Each LateUpdate gathers nearby
 * colliders, tests their renderers' bounds against the line of sight, then compares the result
 * with the props already hidden. The record of hidden props lists exactly the renderers this
 * component turned off, and only those are restored.
 */
#include "player/CameraOccluderFade.h"

#include "player/CameraPlayerFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace saltmarrow {

using engine::Vector3;

namespace {
// Slab test of the segment a..b against a box grown by `grow`.
bool SegmentTouchesBox(const Vector3& a, const Vector3& b, const engine::Bounds& box, float grow) {
    const Vector3 mn = box.min() - Vector3(grow), mx = box.max() + Vector3(grow);
    const Vector3 d = b - a;
    // t0..t1 is the part of the segment inside all slabs so far. Going from x = 0 to 10 past a box
    // at 4..5 grown by 0.5, the x axis narrows it to 0.35..0.55; once it is empty, the segment
    // misses.
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        // Nearly parallel to this slab, where dividing would blow up: the segment is either
        // between the two planes all along or misses the box.
        if (std::fabs(d[i]) < 1e-6f) {
            if (a[i] < mn[i] || a[i] > mx[i]) return false;
            continue;
        }
        float near = (mn[i] - a[i]) / d[i], far = (mx[i] - a[i]) / d[i];
        // A segment running in the negative direction meets the max plane first.
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

void CameraOccluderFade::LateUpdate() {
    CameraPlayerFollow* rig = CameraPlayerFollow::Instance.get();
    // With nothing to test against, props hidden earlier must not stay invisible.
    if (!rig || !rig->cameraObject || !rig->cameraTarget || occluderLayers == 0) {
        ShowAll();
        return;
    }
    // From the camera to the player's head (the pivot), not to the look point:
    // the look point itself moves when the camera is pulled in.
    const Vector3 camera = rig->cameraObject->transform()->position();
    const Vector3 head = rig->cameraTarget->transform()->position();
    const float half = engine::Vec3::Distance(camera, head) * 0.5f;

    std::vector<engine::GameObject*> blocking;
    // A coarse search first: a sphere around the midpoint that covers the whole segment, widened
    // by reach for props whose renderers extend beyond their colliders.
    for (engine::Collider* c : engine::Physics::OverlapSphere((camera + head) * 0.5f, half + reach, occluderLayers,
                                                              engine::QueryTriggerInteraction::Ignore)) {
        engine::GameObject* prop = c->gameObject();
        if (std::find(blocking.begin(), blocking.end(), prop) != blocking.end()) continue;
        // Disabled renderers are tested too, so a prop hidden last frame still counts as blocking
        // instead of flickering back.
        for (engine::Renderer* r : prop->GetComponentsInChildren<engine::Renderer>(true))
            if (SegmentTouchesBox(camera, head, r->bounds(), radius)) {
                blocking.push_back(prop);
                break;
            }
    }
    // Show what no longer blocks; hide what newly does.
    std::erase_if(m_hidden, [&](Hidden& h) {
        // A prop that no longer exists also falls through, so its record is dropped and any
        // surviving renderers are shown.
        if (h.prop && std::find(blocking.begin(), blocking.end(), h.prop.get()) != blocking.end()) return false;
        for (auto& r : h.renderers)
            if (r) r->SetEnabled(true);
        return true;
    });
    for (engine::GameObject* prop : blocking) {
        if (std::any_of(m_hidden.begin(), m_hidden.end(), [&](const Hidden& h) { return h.prop.get() == prop; }))
            continue;
        Hidden h{engine::Ref<engine::GameObject>(prop), {}};
        for (engine::Renderer* r : prop->GetComponentsInChildren<engine::Renderer>(false)) {
            // Renderers that were already off are not recorded, so restoring the prop will not
            // switch them on.
            if (!r->enabled()) continue;
            r->SetEnabled(false);
            h.renderers.emplace_back(r);
        }
        m_hidden.push_back(std::move(h));
    }
}

void CameraOccluderFade::ShowAll() {
    for (Hidden& h : m_hidden)
        for (auto& r : h.renderers)
            if (r) r->SetEnabled(true);
    m_hidden.clear();
}

// LateUpdate stops running while disabled, so nothing else would bring the hidden props back.
void CameraOccluderFade::OnDisable() { ShowAll(); }

void CameraOccluderFade::Reflect(engine::TypeBuilder<CameraOccluderFade>& t) {
    t.Field("occluderLayers", &CameraOccluderFade::occluderLayers);
    t.Field("reach", &CameraOccluderFade::reach);
    t.Field("radius", &CameraOccluderFade::radius);
    // The setter does nothing, which makes the count read-only.
    t.Property<int>("hiddenCount", [](const CameraOccluderFade& f) { return f.hiddenCount(); },
                    [](CameraOccluderFade&, int) {});
}

}  // namespace saltmarrow
