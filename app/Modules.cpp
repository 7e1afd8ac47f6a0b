#include "Modules.h"

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/runtime/Runtime.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "game/DataManager.h"
#include "game/RegisterGameDataTypes.h"
#include "game/missionflow/MissionCurrentData.h"
#include "game/missionflow/RegisterMissionTypes.h"
#include "game/menus/RegisterMenuTypes.h"
#include "game/ads/RegisterAdTriggerTypes.h"
#include "shop/RegisterShopTypes.h"
#include "kit/KitTypes.h"
#include "npc/RegisterNpcTypes.h"
#include "player/RegisterPlayerTypes.h"
#include "platform/app/AppServices.h"
#include "platform/remoteconfig/HostedServices.h"
#include "sdk/ads/Advertising.h"
#include "sdk/ads/AdsTypes.h"
#include "sdk/core/SdkCore.h"
#include "sdk/core/SdkCoreAutomation.h"
#include "sdk/crosspromo/CrossPromoTypes.h"
#include "sdk/notifications/GameNotification.h"
#include "sdk/notifications/NotificationTypes.h"
#include "sdk/notifications/UtilityNotifications.h"
#include "sdk/privacy/PrivacyTypes.h"
#include "sdk/services/FirebaseBase.h"
#include "sdk/services/ServicesTypes.h"

#include <memory>

namespace saltmarrow::app {

// Order matters only in that every type is known before the first scene loads,
// and the SDK's automatic start comes last (its objects use the types above).
void AddLayers(const LayerOptions& options) {
    using engine::Runtime;
    using engine::TypeRegistry;
    // Saves cut off between write and rename leave their temporaries; the next start sweeps them.
    Runtime::AddStartupHook("stale temporaries", [] {
        const auto folder = engine::DataFolder::persistentDataPath();
        if (int removed = engine::Files::RemoveStaleTemporaries(folder))
            engine::Debug::Log("Removed ", removed, " temporaries of interrupted saves from ", folder.string());
    });
    Runtime::AddStartupHook("kit types", [] { kit::RegisterKitTypes(TypeRegistry::Instance()); });
    Runtime::AddStartupHook("app services", [headless = options.headless] {
        auto services = std::make_unique<platform::DesktopAppServices>();
        services->SetHeadless(headless);
        platform::App::SetServices(std::move(services));
    });
    Runtime::AddStartupHook("sdk types", [] {
        TypeRegistry& r = TypeRegistry::Instance();
        Ostrel::Core::RegisterSdkCoreTypes(r);
        Ostrel::Core::Privacy::RegisterPrivacyTypes(r);
        Ostrel::Ads::RegisterAdsTypes(r);
        Ostrel::Fire::RegisterServicesTypes(r);
        Ostrel::Core::CrossPromotion::RegisterCrossPromoTypes(r);
        Temvik::Notifications::RegisterNotificationTypes(r);
    });
    Runtime::AddStartupHook("game types", [] {
        saltmarrow::RegisterGameDataTypes();
        saltmarrow::RegisterPlayerTypes();
        saltmarrow::RegisterNpcTypes();
        saltmarrow::RegisterMissionTypes();
        saltmarrow::RegisterMenuTypes();
        saltmarrow::RegisterShopTypes();
        saltmarrow::RegisterAdTriggerTypes();
    });
    Runtime::AddStartupHook("sdk start", [] {
        Ostrel::Core::StartSdkCore();
        Ostrel::Core::RegisterSdkCoreAutomation();
        // The hosted services (remote configuration, analytics, push) start with the
        // process, before the first scene, and live as long as it does.
        Ostrel::Fire::FirebaseBase::CreateServiceObject();
    });
    // The ads manager comes with the first scene and lives on; it starts once the
    // consent screen has been answered, so it starts with the player's answer.
    Runtime::AddStartupHook("ads manager", [] {
        engine::SceneManager::sceneLoaded.Add([](engine::Scene*, engine::LoadSceneMode) {
            if (Ostrel::Ads::Advertising::instanced) return;
            if (engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab("Resources/Prefabs/Ads/Advertising"))
                engine::Instantiate(prefab)->SetName("Advertising");
        });
    });
    // The in-game analytics and the interstitials around missions listen from one
    // object made with the first scene and kept across scenes.
    Runtime::AddStartupHook("game analytics", [] {
        engine::SceneManager::sceneLoaded.Add([](engine::Scene*, engine::LoadSceneMode) {
            static bool made = false;
            if (made) return;
            if (engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab("Resources/Prefabs/Analytics/GameAnalytics")) {
                engine::Instantiate(prefab)->SetName("GameAnalytics");
                made = true;
            }
        });
    });
    // A mission chosen on the command line is played as one picked from the
    // mission list: the record carries it into the game scene, and finishing it
    // goes on to the next mission rather than back to the open world.
    if (options.mission >= 0) {
        Runtime::AddStartupHook("mission from the command line", [mission = options.mission] {
            saltmarrow::MissionCurrentData::GetOrCreate()->current = mission;
            if (mission == 0) return;
            engine::SceneManager::sceneLoaded.Add([](engine::Scene* scene, engine::LoadSceneMode) {
                static bool applied = false;
                if (applied || scene->name() != "Game") return;
                applied = true;
                if (saltmarrow::DataManager* data = saltmarrow::DataManager::Instance.get()) data->openWorld = false;
            });
        });
    }
    // The cross-promotion application is made before the first scene and lives on;
    // the tiles and windows of the scenes find it.
    Runtime::AddStartupHook("cross-promotion", [] { Ostrel::Core::CrossPromotion::CreateApplication(); });
    // Local notifications: the object that cancels pending ones when the player comes
    // back, and hands due ones to the desktop while the game runs.
    Runtime::AddStartupHook("notifications", [] { Temvik::Notifications::NotificationMain::Create(); });
    // Utility::SendNotification of the SDK core schedules through the same module.
    Runtime::AddStartupHook("sdk notifications", [] { Ostrel::Notifications::InstallUtilityNotifications(); });
    Runtime::AddShutdownHook("hosted services", [] { platform::HostedServices::SetDefaultInstance(nullptr); });
}

}  // namespace saltmarrow::app
