/*
 * Puts the shop and reward components into the engine's one type registry, each under a string
 * equal to its class name.
 */
#include "shop/RegisterShopTypes.h"

#include "shop/DailyRewardClaim.h"
#include "shop/DailyRewardsCalendar.h"
#include "shop/EconomySounds.h"
#include "shop/InGameShopButton.h"
#include "shop/RewardVideoButton.h"
#include "shop/RewardedVideoEquipment.h"
#include "shop/RewardedVideoStatement.h"
#include "shop/ShopPanel.h"
#include "shop/ShopScreen.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

// The strings are independent of the C++ names: renaming a class leaves its registered name as it
// was, and changing a string changes the name the registry knows it by.
void RegisterShopTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<ShopPanel>("ShopPanel");
    r.RegisterComponent<ShopScreen>("ShopScreen");
    r.RegisterComponent<InGameShopButton>("InGameShopButton");
    r.RegisterComponent<RewardVideoButton>("RewardVideoButton");
    r.RegisterComponent<RewardedVideoStatement>("RewardedVideoStatement");
    r.RegisterComponent<RewardedVideoEquipment>("RewardedVideoEquipment");
    r.RegisterComponent<DailyRewardClaim>("DailyRewardClaim");
    r.RegisterComponent<DailyRewardsCalendar>("DailyRewardsCalendar");
    r.RegisterComponent<EconomySounds>("EconomySounds");
}

}  // namespace saltmarrow
