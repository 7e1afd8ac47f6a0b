#pragma once
// Keeps its object (its whole root tree) alive across scene loads.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class DontDestroy : public engine::Component {
public:
    void Awake() override;
    static void Reflect(engine::TypeBuilder<DontDestroy>&) {}
};

}  // namespace saltmarrow
