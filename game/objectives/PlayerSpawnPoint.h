#pragma once
// Where the player starts a mission: its position and rotation. A marker only.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

class PlayerSpawnPoint : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PlayerSpawnPoint>&) {}
};

}  // namespace saltmarrow
