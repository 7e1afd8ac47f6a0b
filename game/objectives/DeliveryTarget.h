#pragma once
// The destination zone of delivery, steal and detonation missions. A package
// or stolen object entering it completes the mission; in a detonation mission
// it plants the bomb instead and tells the player to run.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class DeliveryTarget : public engine::Component {
public:
    static constexpr float kRunHintSeconds = 2.0f;

    engine::Ref<engine::GameObject> run;
    engine::Ref<engine::GameObject> timer;
    float detonationTime = 30;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<DeliveryTarget>& t);

private:
    engine::Routine RunAway();
};

}  // namespace saltmarrow
