#pragma once
// Moves the characters placed inside this container under the hostile
// characters' holder one second after it is switched on, so that they count as
// hostile characters (auto-aim targets among them).
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class ChangeParent : public engine::Component {
public:
    engine::Ref<engine::GameObject> charactersHolder;

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<ChangeParent>& t);

private:
    engine::Routine MoveCharacters();
};

}  // namespace saltmarrow
