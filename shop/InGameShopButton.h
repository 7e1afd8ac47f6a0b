#pragma once
// The HUD's shop button: opens the mission items through the mission flow,
// which stops time until the shop's "Back".
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class InGameShopButton : public engine::Component {
public:
    void OpenShop();
    static void Reflect(engine::TypeBuilder<InGameShopButton>& t);
};

}  // namespace saltmarrow
