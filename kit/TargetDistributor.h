#pragma once
// Spreads the characters chasing one target around it. The target carries the
// distributor; each follower registers and gets a handle. Once a frame the
// distributor hands out `arcsCount` slots evenly spaced around the target to the
// followers that require one, nearest first; each takes the free slot closest to
// the direction it comes from, keeping its previous slot while that is free. A
// follower that finds every slot taken, or requires none, has no slot (-1).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace kit {

class TargetDistributor : public engine::Component {
public:
    class TargetFollower {
    public:
        bool requireSlot = false;
        int assignedSlot = -1;
        engine::Vector3 requiredPoint{0, 0, 0};
        engine::Ref<TargetDistributor> distributor;
    };

    int arcsCount = 20;

    std::shared_ptr<TargetFollower> RegisterNewFollower();
    void UnregisterFollower(const std::shared_ptr<TargetFollower>& follower);
    /// Unit direction from the target towards slot `index` (slot 0 along world forward, turning clockwise seen from above).
    engine::Vector3 GetDirection(int index) const;
    /// Hands out the slots now (the distributor does this itself in LateUpdate).
    void AssignSlots();

    int followerCount() const { return static_cast<int>(m_followers.size()); }

    void LateUpdate() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<TargetDistributor>& t);

private:
    std::vector<std::shared_ptr<TargetFollower>> m_followers;
    // Scratch of AssignSlots, kept so that handing out places allocates nothing once grown.
    std::vector<char> m_taken;
    std::vector<TargetFollower*> m_wanting;
};

}  // namespace kit
