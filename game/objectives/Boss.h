#pragma once
// Marks the boss of a boss mission: when its object goes away while the
// mission is still running, the mission is complete.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class Boss : public engine::Component {
public:
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<Boss>& t);
};

}  // namespace saltmarrow
