#pragma once
// The player's health bar: a filled image showing the share of a hundred hit
// points the player has lost. Empty when the player owns god mode.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class Image;
}

namespace saltmarrow {

class Damageable;

class HealthBar : public engine::Component {
public:
    static constexpr float kScale = 100.0f;

    engine::Ref<Damageable> representedDamageable;
    engine::Ref<engine::ui::Image> healthHolder;

    /// Sets the fill from `damageable` (the represented one when null, as scene wiring calls it).
    void ChangeHitPointUI(Damageable* damageable);

    void Start() override;
    static void Reflect(engine::TypeBuilder<HealthBar>& t);

private:
    engine::Routine ShowAfterAFrame();
};

}  // namespace saltmarrow
