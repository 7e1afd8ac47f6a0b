#include "kit/TargetDistributor.h"

#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace kit {

using engine::Vector3;

std::shared_ptr<TargetDistributor::TargetFollower> TargetDistributor::RegisterNewFollower() {
    auto f = std::make_shared<TargetFollower>();
    f->distributor = this;
    m_followers.push_back(f);
    return f;
}

void TargetDistributor::UnregisterFollower(const std::shared_ptr<TargetFollower>& follower) {
    if (!follower) return;
    m_followers.erase(std::remove(m_followers.begin(), m_followers.end(), follower), m_followers.end());
    follower->assignedSlot = -1;
    follower->distributor = nullptr;
}

Vector3 TargetDistributor::GetDirection(int index) const {
    const int slots = std::max(arcsCount, 1);
    const float angle = 360.0f * static_cast<float>(((index % slots) + slots) % slots) / static_cast<float>(slots);
    return engine::Quat::AngleAxis(angle, engine::Vectors::up) * engine::Vectors::forward;
}

void TargetDistributor::AssignSlots() {
    // Every character carries a distributor for those chasing it; most have no followers at all.
    if (m_followers.empty()) return;
    const int slots = std::max(arcsCount, 1);
    const Vector3 centre = transform()->position();
    std::vector<char>& taken = m_taken;
    taken.assign(static_cast<size_t>(slots), 0);
    std::vector<TargetFollower*>& wanting = m_wanting;
    wanting.clear();
    for (const auto& f : m_followers) {
        if (f->requireSlot) wanting.push_back(f.get());
        else f->assignedSlot = -1;
    }
    auto flatDistance = [&](const TargetFollower* f) {
        Vector3 d = f->requiredPoint - centre;
        d.y = 0;
        return engine::Vec3::SqrMagnitude(d);
    };
    std::stable_sort(wanting.begin(), wanting.end(),
                     [&](const TargetFollower* a, const TargetFollower* b) { return flatDistance(a) < flatDistance(b); });
    for (TargetFollower* f : wanting) {
        if (f->assignedSlot >= 0 && f->assignedSlot < slots && !taken[f->assignedSlot]) {
            taken[f->assignedSlot] = 1;
            continue;
        }
        Vector3 from = f->requiredPoint - centre;
        from.y = 0;
        from = engine::Vec3::SqrMagnitude(from) > 1e-8f ? engine::Vec3::Normalized(from) : engine::Vectors::forward;
        int best = -1;
        float bestDot = -2;
        for (int i = 0; i < slots; ++i) {
            if (taken[i]) continue;
            const float d = engine::Vec3::Dot(from, GetDirection(i));
            if (d > bestDot) {
                bestDot = d;
                best = i;
            }
        }
        f->assignedSlot = best;
        if (best >= 0) taken[best] = 1;
    }
}

void TargetDistributor::LateUpdate() { AssignSlots(); }

void TargetDistributor::OnDestroy() {
    for (const auto& f : m_followers) {
        f->assignedSlot = -1;
        f->distributor = nullptr;
    }
    m_followers.clear();
}

void TargetDistributor::Reflect(engine::TypeBuilder<TargetDistributor>& t) { t.Field("arcsCount", &TargetDistributor::arcsCount); }

}  // namespace kit
