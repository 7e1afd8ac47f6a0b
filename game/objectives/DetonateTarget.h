#pragma once
// The thing a detonation mission blows up: when the bomb countdown runs out it
// shows its camera and its explosions one after another, and the mission
// completes a moment later.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class DetonateTarget : public engine::Component {
public:
    static constexpr float kFirstExplosionAfter = 0.2f;
    static constexpr float kLastExplosionAfter = 2.5f;

    engine::Ref<engine::GameObject> explosionsHolder;
    std::vector<engine::Ref<engine::GameObject>> explosions;
    engine::Ref<engine::GameObject> cameraObject;

    void Detonate();
    static void Reflect(engine::TypeBuilder<DetonateTarget>& t);

private:
    engine::Routine ShowExplosionLater(engine::Ref<engine::GameObject> explosion, float delay);
    engine::Routine CompleteLater();
};

}  // namespace saltmarrow
