#include "game/ads/RegisterAdTriggerTypes.h"

#include "game/ads/AdvertisingHelper.h"
#include "game/ads/AdvertisingSettings.h"

#include "sdk/services/RemoteSettingsRegistry.h"

namespace saltmarrow {

void RegisterAdTriggerTypes() {
    Ostrel::Fire::RemoteSettingsRegistry::Register<AdvertisingSettings>("AdvertisingSettings");
    AdvertisingHelper::Install();
}

}  // namespace saltmarrow
