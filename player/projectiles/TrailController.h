#pragma once
// Keeps a projectile's trail from streaking across the world: cleared when the
// projectile is switched off, and drawn again 0.02 s after it is switched on
// (also for a projectile that a pool hands out again).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
class TrailRenderer;
}  // namespace engine

namespace saltmarrow {

class TrailController : public engine::Component {
public:
    float trailTime = 0.15f;
    engine::Ref<engine::TrailRenderer> trail;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<TrailController>& t);

private:
    void RestoreTrail();
    float m_restoreIn = 0;
};

}  // namespace saltmarrow
