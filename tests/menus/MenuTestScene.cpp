#include "MenuTestScene.h"

#include "game/GameData.h"
#include "game/RegisterGameDataTypes.h"
#include "game/menus/RegisterMenuTypes.h"
#include "game/missionflow/RegisterMissionTypes.h"
#include "game/scenes/SceneTransition.h"
#include "kit/KitTypes.h"
#include "player/RegisterPlayerTypes.h"
#include "shop/RegisterShopTypes.h"
#include "game/ads/RegisterAdTriggerTypes.h"
#include "sdk/crosspromo/CrossPromoTypes.h"
#include "sdk/notifications/NotificationTypes.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Automation.h"
#include "engine/runtime/Runtime.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace menutest {

using namespace engine;

void MenuScene::SetUp() {
    static bool started = false;
    if (!started) {
        RuntimeOptions options;
        options.headless = true;
        static const auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-menus-tests-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        options.dataDir = dir.string();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        ASSERT_TRUE(Runtime::Start(options));
        saltmarrow::RegisterGameDataTypes();
        kit::RegisterKitTypes(TypeRegistry::Instance());
        saltmarrow::RegisterPlayerTypes();
        Ostrel::Core::CrossPromotion::RegisterCrossPromoTypes(TypeRegistry::Instance());
        saltmarrow::RegisterMissionTypes();
        saltmarrow::RegisterMenuTypes();
        saltmarrow::RegisterShopTypes();
        saltmarrow::RegisterAdTriggerTypes();
        Temvik::Notifications::RegisterNotificationTypes(TypeRegistry::Instance());
        started = true;
    }
    FrameLoop::ResetRuntime();
    saltmarrow::SceneTransition::Reset();
    Time::SetClockMode(Time::ClockMode::Virtual, 1.0f / 60.0f);
    Time::SetTimeScale(1);
    Screen::SetResolution(1280, 720, false);
    Cursor::SetLockState(CursorLockMode::None);
    saltmarrow::GameData::mobile = false;
    PlayerPrefs::DeleteAll();
    for (const char* f : {"shop_data.json", "mission_data.json"})
        std::filesystem::remove(DataFolder::persistentDataPath() / f);
}

void MenuScene::TearDown() {
    FrameLoop::ResetRuntime();
    saltmarrow::SceneTransition::Reset();
    Time::SetTimeScale(1);
}

void MenuScene::Load(const std::string& scene) { ASSERT_NE(SceneManager::LoadSceneImmediate(scene), nullptr) << scene; }

void MenuScene::Step(int frames) { FrameLoop::Step(frames); }

GameObject* MenuScene::Find(const std::string& path) { return Automation::FindObject(path); }

}  // namespace menutest
