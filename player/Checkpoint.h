#pragma once
// A trigger volume that makes itself the player's respawn place when the player
// walks into it (outside missions the player comes back here after dying).
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class Checkpoint : public engine::Component {
public:
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<Checkpoint>& t);
};

}  // namespace saltmarrow
