#pragma once
// Marks a touch-screen build: the component's presence in the first scene
// switches the input and the pause menu to their mobile behaviour.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

class GameData : public engine::Component {
public:
    /// False until a GameData component starts.
    static bool mobile;

    void Start() override { mobile = true; }

    static void Reflect(engine::TypeBuilder<GameData>&) {}
};

}  // namespace saltmarrow
