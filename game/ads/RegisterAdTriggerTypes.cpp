/*
 * Does the start-up registration for ads and analytics: the settings block goes to the SDK's
 * remote settings registry, the components go to the engine's type registry, and the ad triggers
 * go into the gameplay links.
 */
#include "game/ads/RegisterAdTriggerTypes.h"

#include "game/ads/AdvertisingBanner.h"
#include "game/ads/AdvertisingHelper.h"
#include "game/ads/BannerInGameTest.h"
#include "game/analytics/AdvertisingEventsListener.h"
#include "game/analytics/GameFlowAnalytics.h"
#include "game/analytics/MissionDataAnalytics.h"
#include "game/ads/AdvertisingSettings.h"

#include "sdk/services/RemoteSettingsRegistry.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void RegisterAdTriggerTypes() {
    Ostrel::Fire::RemoteSettingsRegistry::Register<AdvertisingSettings>("AdvertisingSettings");
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<AdvertisingBanner>("AdvertisingBanner");
    r.RegisterComponent<BannerInGameTest>("BannerInGameTest");
    r.RegisterComponent<GameFlowAnalytics>("GameFlowAnalytics");
    r.RegisterComponent<MissionDataAnalytics>("MissionDataAnalytics");
    r.RegisterComponent<AdvertisingEventsListener>("AdvertisingEventsListener");
    // The triggers read the settings when they fire, not here, so values received later still
    // apply.
    AdvertisingHelper::Install();
}

}  // namespace saltmarrow
