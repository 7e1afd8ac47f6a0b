#include "engine/render/CullingGroup.h"

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
// Float rounding in the parts' own bounds must never put them outside.
constexpr float kSlack = 1.001f;
constexpr float kSlackAdd = 1e-4f;
// The reach starts again from now (with room to move): going past it later tells the root.
float ReachScale(Transform* t) {
    t->ResetReach();
    return MaxAbs(t->reachScale());
}
float ReachLength(Transform* t) {
    t->ResetReach();
    return t->reachLength();
}
}  // namespace

void CullingGroup::Measure() {
    Transform* top = root.get();
    localRadius = 0;
    localPartRadius = 0;
    std::vector<std::pair<int, Transform*>> chain;  // (depth below the root, transform)
    for (Renderer* r : members) {
        Transform* node = r->transform();
        const Bounds box = r->localCullingBox();
        // The part's culling radius (half the diagonal of its world box): each axis of the box, scaled by
        // the node, is carried by a matrix that stretches no vector more than the scales above it, so the
        // radius is at most their product times the sum of the scaled half sizes, however it turns.
        node->ResetReach();
        const Vector3 scale = node->reachScale();
        const Vector3 scaled = scale * glm::abs(box.extents);
        float partRadius = scaled.x + scaled.y + scaled.z;
        float reach = MaxAbs(scale) * glm::length(box.center) + partRadius;
        // Up the chain: a point within `reach` of a node's origin lies within |offset| + reach of its
        // parent's origin in the parent's space, and the parent's scale stretches that at most by its
        // largest factor, whatever the rotations.
        for (Transform* t = node; t && t != top; t = t->parent()) {
            reach += ReachLength(t);
            if (Transform* p = t->parent()) {
                const float s = ReachScale(p);
                reach *= s;
                partRadius *= s;
            }
        }
        localRadius = std::max(localRadius, reach);
        localPartRadius = std::max(localPartRadius, partRadius);
        const size_t first = chain.size();
        for (Transform* t = node; t && t != top; t = t->parent()) chain.emplace_back(0, t);
        for (size_t i = first; i < chain.size(); ++i) chain[i].first = int(chain.size() - i);
    }
    // Parents first: by depth, each transform once.
    std::sort(chain.begin(), chain.end());
    chain.erase(std::unique(chain.begin(), chain.end()), chain.end());
    order.clear();
    if (top) order.push_back(top);
    for (const auto& entry : chain) order.push_back(entry.second);
    localRadius = localRadius * kSlack + kSlackAdd;
    localPartRadius = localPartRadius * kSlack + kSlackAdd;
    measureStale = false;
}

bool CullingGroup::WorldSphere(Vector3& center, float& radius, float& partRadius) {
    Transform* t = root.get();
    if (!t) return false;
    if (measureStale) Measure();
    center = t->position();
    // Measured in the space the root sits in (its own scale included); what is above it stretches
    // that by no more than the product of its scales.
    float scale = 1;
    for (const Transform* p = t->parent(); p; p = p->parent()) scale *= MaxAbs(p->localScale());
    radius = localRadius * scale;
    partRadius = localPartRadius * scale;
    return true;
}

void CullingGroup::UpdateWorlds() const {
    if (order.empty()) return;
    order.front()->localToWorldMatrix();  // the root, after what is above it
    for (size_t i = 1; i < order.size(); ++i) order[i]->UpdateWorldTopDown();
}

}  // namespace engine
