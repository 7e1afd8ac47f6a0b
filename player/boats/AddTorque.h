#pragma once
// Spins a prop about its own x axis (a ship's wheel, a paddle).
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class AddTorque : public engine::Component {
public:
    static constexpr float k_DegreesPerSecond = 500.0f;

    void Update() override;

    static void Reflect(engine::TypeBuilder<AddTorque>& t);
};

}  // namespace saltmarrow
