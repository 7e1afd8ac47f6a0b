#pragma once
// Flies its object straight ahead at planeSpeed and removes it 20 s after it was enabled.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class MovePlane : public engine::Component {
public:
    float planeSpeed = 30;

    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<MovePlane>& t);
};

}  // namespace saltmarrow
