#include "shop/RegisterShopTypes.h"

#include "shop/InGameShopButton.h"
#include "shop/ShopPanel.h"
#include "shop/ShopScreen.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void RegisterShopTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<ShopPanel>("ShopPanel");
    r.RegisterComponent<ShopScreen>("ShopScreen");
    r.RegisterComponent<InGameShopButton>("InGameShopButton");
}

}  // namespace saltmarrow
