/*
 * Registers the SDK's service components with the engine's type registry and its settings-block
 * types with RemoteSettingsRegistry. RegisterServicesTypes does both, while
 * RegisterServicesSettingsTypes can be called alone where only settings assets are needed. Either
 * must run before assets are loaded, because an asset's "$type" is matched against the exact
 * strings given here.
 */
#include "sdk/services/ServicesTypes.h"

#include "engine/serialize/TypeRegistry.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/AnalyticsSettings.h"
#include "sdk/services/ExampleABTestForNewUsers.h"
#include "sdk/services/ExampleRemoteConfig.h"
#include "sdk/services/FirebaseAutoStart.h"
#include "sdk/services/FirebaseBase.h"
#include "sdk/services/GameAnalyticsSettings.h"
#include "sdk/services/GpgSettings.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/RemoteSettingsRegistry.h"
#include "sdk/services/TestRemoteConfig.h"

namespace Ostrel::Fire {

void RegisterServicesSettingsTypes() {
    // Two blocks share the simple name AnalyticsSettings (and so one key); the
    // asset type names keep them apart.
    RemoteSettingsRegistry::Register<Ostrel::Fire::AnalyticsSettings>("Ostrel.Fire.AnalyticsSettings");
    // The leading :: picks the global class; inside this namespace the bare name would mean
    // Ostrel::Fire::AnalyticsSettings again.
    RemoteSettingsRegistry::Register<::AnalyticsSettings>("AnalyticsSettings");
    RemoteSettingsRegistry::Register<GpgSettings>("GpgSettings");
    RemoteSettingsRegistry::Register<ABTest::TestRemoteConfig>("TestRemoteConfig");
    RemoteSettingsRegistry::Register<Config::ExampleRemoteConfig>("ExampleRemoteConfig");
    RemoteSettingsRegistry::Register<ExampleABTestForNewUsers>("ExampleABTestForNewUsers");
}

void RegisterServicesTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<FirebaseBase>("FirebaseBase");
    registry.RegisterComponent<FirebaseAutoStart>("FirebaseAutoStart");
    registry.RegisterComponent<Analytics>("Analytics");
    registry.RegisterComponent<RemoteConfig>("RemoteConfig");
    RegisterServicesSettingsTypes();
}

}  // namespace Ostrel::Fire
