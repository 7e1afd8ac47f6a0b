#pragma once
// Debris that goes away after it has tumbled: on a solid contact, once the
// object has turned away from its resting rotation, it is destroyed
// `destroyTime` seconds later.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class DestroyOnImpact : public engine::Component {
public:
    float destroyTime = 2;

    void OnCollisionEnter(const engine::Collision& collision) override;
    /// Shown again from a pool: it may go again.
    void OnEnable() override { m_scheduled = false; }

    static void Reflect(engine::TypeBuilder<DestroyOnImpact>& t);

private:
    bool m_scheduled = false;
};

}  // namespace saltmarrow
