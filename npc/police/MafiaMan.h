#pragma once
// A gang member of the streets: removes itself once the player is far away while
// no mission runs; once run over it stays.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class MafiaMan : public engine::Component {
public:
    float currentDistance = 0;
    float deleteDistance = 75;
    bool runOver = false;

    void Update() override;

    static void Reflect(engine::TypeBuilder<MafiaMan>& t);
};

}  // namespace saltmarrow
