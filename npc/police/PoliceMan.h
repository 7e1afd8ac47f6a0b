#pragma once
// A watchman of Port Royal's streets: keeps its horizontal distance to the
// player, a pursuit flag that follows it, and removes itself once the player is
// far away while no mission runs.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class PoliceMan : public engine::Component {
public:
    float chaseDistance = 50;
    float currentDistance = 0;
    bool inPursuit = false;
    float deleteDistance = 75;
    bool wasAdded = false;
    bool runOver = false;

    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<PoliceMan>& t);

private:
    engine::Routine WaitForPlayerInput();
};

}  // namespace saltmarrow
