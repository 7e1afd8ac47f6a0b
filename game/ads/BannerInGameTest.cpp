/*
 * Rearranges part of the HUD for a banner when the remote switch is on, then requests the banner.
 * Each HUD rectangle has a partner whose layout it copies, so the alternative places are set up as
 * data and not in code.
 */
#include "game/ads/BannerInGameTest.h"

#include "game/ads/AdvertisingSettings.h"

#include "sdk/ads/Advertising.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace saltmarrow {

namespace {
// Does nothing if either reference is empty, so a missing pair leaves that rectangle where it was
// and the others still move.
void MoveTo(const engine::Ref<engine::ui::RectTransform>& rect, const engine::Ref<engine::ui::RectTransform>& target) {
    engine::ui::RectTransform* r = rect.get();
    engine::ui::RectTransform* t = target.get();
    if (!r || !t) return;
    r->pivot = t->pivot;
    r->anchorMax = t->anchorMax;
    r->anchorMin = t->anchorMin;
    // The anchored position is measured from the anchors and pivot, so it gives the target's place
    // only together with the three values above.
    r->anchoredPosition = t->anchoredPosition;
}
}  // namespace

void BannerInGameTest::OnEnable() {
    if (!AdvertisingSettings::Current().banner_in_game) return;
    MoveTo(DetonatorTimer, DetonatorTimerTarget);
    MoveTo(Minimap, MinimapTarget);
    MoveTo(WantedLevel, WantedLevelTarget);
    MoveTo(InGameArmoryButton, InGameArmoryButtonTarget);
    Ostrel::Ads::Advertising::ShowBanner();
}

// Hides the banner whatever the switch says, and leaves the rectangles in their new places.
void BannerInGameTest::OnDisable() { Ostrel::Ads::Advertising::HideBanner(); }

void BannerInGameTest::Reflect(engine::TypeBuilder<BannerInGameTest>& t) {
    t.Field("DetonatorTimer", &BannerInGameTest::DetonatorTimer);
    t.Field("DetonatorTimerTarget", &BannerInGameTest::DetonatorTimerTarget);
    t.Field("Minimap", &BannerInGameTest::Minimap);
    t.Field("MinimapTarget", &BannerInGameTest::MinimapTarget);
    t.Field("WantedLevel", &BannerInGameTest::WantedLevel);
    t.Field("WantedLevelTarget", &BannerInGameTest::WantedLevelTarget);
    t.Field("InGameArmoryButton", &BannerInGameTest::InGameArmoryButton);
    t.Field("InGameArmoryButtonTarget", &BannerInGameTest::InGameArmoryButtonTarget);
}

}  // namespace saltmarrow
