#pragma once
// A swivel gun: always turned to the player, it fires a burst of three shots
// 0.1 s apart every `fireRate` of its weapon, the first burst on the first frame.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
class AudioSource;
}  // namespace engine

namespace saltmarrow {

class RangeWeapon;

class TurretController : public engine::Component {
public:
    static constexpr int k_BurstShots = 3;
    static constexpr float k_BurstGap = 0.1f;

    engine::Ref<saltmarrow::RangeWeapon> RangeWeapon;
    engine::Ref<engine::AudioSource> GunShot;
    float time = 0;
    int burstsStarted = 0;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<TurretController>& t);

private:
    engine::Routine Burst();
};

}  // namespace saltmarrow
