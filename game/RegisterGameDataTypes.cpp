/*
 * Ties the classes of the data store to the names they are registered under, in one call that
 * fills two registries. Records and components go to the engine's type registry, while the mission
 * settings block goes to the SDK's own registry of remote settings.
 */
#include "game/RegisterGameDataTypes.h"

#include "game/DataManager.h"
#include "game/GameData.h"
#include "game/MissionSettings.h"
#include "game/MissionsDataSaver.h"
#include "game/MissionsReferenceHolder.h"
#include "game/RemoteMissionSettings.h"
#include "game/UnlockMissions.h"
#include "sdk/services/RemoteSettingsRegistry.h"
#include "ui/StaticBatching.h"

namespace saltmarrow {

void RegisterGameDataTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    // Records such as ShopData are plain value classes; components such as UnlockMissions derive
    // from engine::Component and need the other call.
    r.RegisterRecord<ShopItemData>("ShopItemData");
    r.RegisterRecord<ShopData>("ShopData");
    r.RegisterRecord<Mission>("Mission");
    r.RegisterRecord<MissionsData>("MissionsData");
    // Registered under its short name, without the enclosing class.
    r.RegisterRecord<RemoteMissionSettings::MissionEntity>("MissionEntity");
    r.RegisterComponent<DataManager>("DataManager");
    r.RegisterComponent<GameData>("GameData");
    r.RegisterComponent<MissionsReferenceHolder>("MissionsReferenceHolder");
    r.RegisterComponent<RemoteMissionSettings>("RemoteMissionSettings");
    r.RegisterComponent<UnlockMissions>("UnlockMissions");
    r.RegisterComponent<MissionsDataSaver>("MissionsDataSaver");
    r.RegisterComponent<StaticBatching>("StaticBatching");
    // The game's remote settings block, beside the SDK's own (an asset under Resources/RemoteSettings).
    Ostrel::Fire::RemoteSettingsRegistry::Register<MissionSettings>("MissionSettings");
}

}  // namespace saltmarrow
