#pragma once
// The water: a player who touches it (a solid contact or entering its trigger
// volume) takes 500 damage, which the damage component may ignore while the
// player is invulnerable or in god mode.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
class GameObject;
}  // namespace engine

namespace saltmarrow {

class Sea : public engine::Component {
public:
    static constexpr int k_Damage = 500;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<Sea>& t);

private:
    void Touch(engine::GameObject* other);
};

}  // namespace saltmarrow
