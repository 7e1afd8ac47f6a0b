#pragma once
// Makes the floating "+100$" labels of the game scene: each is a copy of an
// inactive template label that rises for a moment and pays when it is done.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
class GameObject;
}  // namespace engine

namespace saltmarrow {

class AddCashSpawner : public engine::Component {
public:
    /// An inactive object carrying a CashAddFloat.
    engine::Ref<engine::GameObject> templateObject;

    void SpawnAddCash(int value);
    static void Reflect(engine::TypeBuilder<AddCashSpawner>& t);
};

}  // namespace saltmarrow
