/*
 * Opens the shop window in permanent mode: it finds the panel under the window, sets its mode,
 * then activates the window and reports the showing to analytics.
 */
#include "shop/ShopScreen.h"

#include "game/analytics/WindowsAnalytics.h"
#include "shop/ShopPanel.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace saltmarrow {

void ShopScreen::ShowShop() {
    engine::GameObject* window = shopPanel.get();
    ShopPanel* panel = window ? window->GetComponentInChildren<ShopPanel>(true) : nullptr;
    if (!panel) {
        engine::Debug::LogError("ShopScreen: no shop panel to show");
        return;
    }
    // Set before the window goes active, so the panel already has its mode when it opens.
    panel->inGameShop = false;
    if (auto* backdrop = panel->gameObject()->GetComponent<engine::ui::Image>()) backdrop->SetEnabled(true);
    window->SetActive(true);
    WindowsAnalytics::Showed("shop");
}

void ShopScreen::Reflect(engine::TypeBuilder<ShopScreen>& t) {
    t.Field("shopPanel", &ShopScreen::shopPanel);
    t.Operation("ShowShop", &ShopScreen::ShowShop);
}

}  // namespace saltmarrow
