#pragma once
// A ship's broadside: every cannon fires by itself at random times into a random
// patch of sea ahead of it, so the broadside sounds ragged rather than in volleys.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class RangeWeapon;

class ShipCannons : public engine::Component {
public:
    static constexpr float k_SideSpread = 25.0f;

    float minAttackRange = 50;
    float maxAttackRange = 150;
    std::vector<engine::Ref<RangeWeapon>> cannons;

    /// A random aim point for `cannon`: ahead between the two ranges, up to 25 to either side.
    engine::Vector3 AimPoint(const RangeWeapon& cannon) const;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<ShipCannons>& t);

private:
    engine::Routine Fire(engine::Ref<RangeWeapon> cannon);
};

}  // namespace saltmarrow
