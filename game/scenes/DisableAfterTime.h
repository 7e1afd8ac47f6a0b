#pragma once
// Switches its own object off a moment after it was switched on (a click flash,
// a short notice).
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class DisableAfterTime : public engine::Component {
public:
    float timeToDisable = 0.4f;

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<DisableAfterTime>& t);

private:
    engine::Routine DisableLater();
};

}  // namespace saltmarrow
