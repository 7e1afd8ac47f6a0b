/*
 * Passes the button's press to the mission flow, which shows the shop, and then reports the screen
 * to analytics; without a flow it logs an error and reports nothing.
 */
#include "shop/InGameShopButton.h"

#include "game/analytics/WindowsAnalytics.h"
#include "game/missionflow/GameManager.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void InGameShopButton::OpenShop() {
    GameManager* flow = GameManager::Instance();
    if (!flow) {
        engine::Debug::LogError("InGameShopButton: no mission flow to open the shop");
        return;
    }
    flow->ShowShop(true);
    WindowsAnalytics::Showed("shop_in_game");
}

void InGameShopButton::Reflect(engine::TypeBuilder<InGameShopButton>& t) {
    t.Operation("OpenShop", &InGameShopButton::OpenShop);
}

}  // namespace saltmarrow
