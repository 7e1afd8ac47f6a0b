#pragma once
// Opens the permanent shop (the menu's "Shop" button). Time keeps running.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class ShopScreen : public engine::Component {
public:
    /// The shop window: the object whose children hold the ShopPanel.
    engine::Ref<engine::GameObject> shopPanel;

    void ShowShop();
    static void Reflect(engine::TypeBuilder<ShopScreen>& t);
};

}  // namespace saltmarrow
