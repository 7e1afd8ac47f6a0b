/*
 * Turns the hit points of the represented object into the fill of an image, where a full image
 * means none are left. Start runs one delayed refresh, and scene wiring can call ChangeHitPointUI
 * for later ones.
 */
#include "player/damage/HealthBar.h"

#include "game/DataManager.h"
#include "player/damage/Damageable.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace saltmarrow {

void HealthBar::Start() {
    if (representedDamageable) StartCoroutine(ShowAfterAFrame());
}

engine::Routine HealthBar::ShowAfterAFrame() {
    // currentHitPoints is 0 until it is first set, and a bar drawn from that would show completely
    // full.
    co_await engine::NextFrame{};
    DataManager* data = DataManager::Instance.get();
    const bool god = data && data->ShopData &&
                     std::find(data->ShopData->boughtItems.begin(), data->ShopData->boughtItems.end(),
                               ItemType::godmode) != data->ShopData->boughtItems.end();
    if (god) {
        if (healthHolder) healthHolder->SetFillAmount(0);
    } else {
        ChangeHitPointUI(representedDamageable.get());
    }
}

void HealthBar::ChangeHitPointUI(Damageable* damageable) {
    if (!damageable) damageable = representedDamageable.get();
    if (!damageable || !healthHolder) return;
    // With 75 hit points left this gives (100 - 75) / 100 = 0.25. The scale is kScale, not the
    // object's maxHitPoints.
    healthHolder->SetFillAmount((kScale - static_cast<float>(damageable->currentHitPoints)) / kScale);
}

void HealthBar::Reflect(engine::TypeBuilder<HealthBar>& t) {
    t.Field("representedDamageable", &HealthBar::representedDamageable);
    t.Field("healthHolder", &HealthBar::healthHolder);
    t.Operation("ChangeHitPointUI", &HealthBar::ChangeHitPointUI);
}

}  // namespace saltmarrow
