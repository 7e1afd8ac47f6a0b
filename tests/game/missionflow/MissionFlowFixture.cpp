/*
 * Drives the mission scene without a window. The first SetUp starts the engine and registers the
 * component types for the whole process, and each SetUp gives the test an empty data folder,
 * zeroed counters and newly registered scenes. StartScene writes the chosen id into
 * MissionCurrentData and then loads the scene, whose builder wires the controller to its panels
 * and hands it to editScene last. From there time moves only as the test steps frames of a virtual
 * clock. SetUp and TearDown may be run repeatedly inside one test, and the table-driven tests do
 * so for each row.
 */
#include "MissionFlowFixture.h"

#include "game/MissionsReferenceHolder.h"
#include "game/RegisterGameDataTypes.h"
#include "game/missionflow/AddCashSpawner.h"
#include "game/missionflow/CashAddFloat.h"
#include "game/missionflow/MissionPanel.h"
#include "game/missionflow/RegisterMissionTypes.h"
#include "game/objectives/DetonateTarget.h"
#include "game/objectives/MissionTarget.h"
#include "game/objectives/PlayerSpawnPoint.h"
#include "kit/KitTypes.h"
#include "sdk/crosspromo/CrossPromoTypes.h"
#include "player/RegisterPlayerTypes.h"
#include "player/damage/Damageable.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <unistd.h>

namespace missiontest {

using namespace engine;
using namespace saltmarrow;

namespace {

// The process id keeps test processes that run side by side out of each other's folders. The path
// is worked out once and stays the same for later calls.
std::filesystem::path& RootDir() {
    static std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("saltmarrow-missionflow-" + std::to_string(::getpid()));
    return dir;
}

// The flag is set last. ASSERT_TRUE returns from this function when the start fails, so `started`
// stays false and the next SetUp tries again.
void StartRuntimeOnce() {
    static bool started = false;
    if (started) return;
    RuntimeOptions options;
    options.headless = true;
    std::filesystem::remove_all(RootDir());
    options.dataDir = (RootDir() / "start").string();
    // RootDir() has been called above, so its static path was built before this handler was
    // registered and is destroyed only after the handler has run. The error_code overload keeps a
    // failed removal from throwing during exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(RootDir(), ignored);
    });
    ASSERT_TRUE(Runtime::Start(options));
    RegisterGameDataTypes();
    kit::RegisterKitTypes(TypeRegistry::Instance());
    RegisterPlayerTypes();
    RegisterMissionTypes();
    Ostrel::Core::CrossPromotion::RegisterCrossPromoTypes(TypeRegistry::Instance());
    started = true;
}

// Inactive objects start out hidden, which the panels and the cash label need: Shown() must turn
// true because the controller opened them, not because they were built that way.
GameObject* Ui(Scene& scene, const std::string& name, Transform* parent, bool active = true) {
    GameObject* go = GameObject::CreateIn(&scene, name, parent);
    go->AddComponent<ui::RectTransform>();
    go->SetActive(active);
    return go;
}

// Returns the component rather than its object; a caller that needs the object, such as the
// MissionPanel wiring, goes back through gameObject().
ui::Text* TextObject(Scene& scene, const std::string& name, Transform* parent) {
    return Ui(scene, name, parent)->AddComponent<ui::Text>();
}

}  // namespace

void MissionFlowTest::SetUp() {
    StartRuntimeOnce();
    FrameLoop::ResetRuntime();
    // Each frame is 1/60 s however long it really takes, so tests can count time in frames: 60
    // make one second, 30 make half a second.
    Time::SetClockMode(Time::ClockMode::Virtual, 1.0f / 60.0f);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name keep tests apart, but the rows of one table share a folder. It is
    // therefore emptied here, or a row would start with the saves of the row before.
    dataDir = RootDir() / (std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    PlayerPrefs::Close();
    DataFolder::SetDataDir(dataDir);
    completedEvents = failedEvents = loadingEvents = 0;
    editScene = nullptr;
    // The events are static and outlive a fixture, while the handlers below capture `this`.
    // Without clearing, a second SetUp in the same test would count each event twice, and a later
    // test would call into a destroyed fixture.
    GameManager::OnMissionCompleted.Clear();
    GameManager::OnMissionFailed.Clear();
    GameManager::OnMissionLoading.Clear();
    GameManager::OnMissionCompleted.Add([this] { ++completedEvents; });
    GameManager::OnMissionFailed.Add([this] { ++failedEvents; });
    GameManager::OnMissionLoading.Add([this] { ++loadingEvents; });

    SceneManager::RegisterSceneBuilder("Menu", [](Scene&) {});
    // The builder runs at every load and reads editScene at that moment, not at registration. A
    // test can thus set the hook after SetUp, which has just reset it, and it also applies when
    // the controller reloads the scene.
    SceneManager::RegisterSceneBuilder(kScene, [this](Scene& scene) {
        GameObject::CreateIn(&scene, "DataManager")->AddComponent<DataManager>();

        // One object set per catalogue mission, kept asleep as templates are.
        GameObject* templates = GameObject::CreateIn(&scene, "Templates");
        templates->SetActive(false);
        GameObject* holderObject = GameObject::CreateIn(&scene, "MissionHolder");
        auto* holder = holderObject->AddComponent<MissionsReferenceHolder>();
        // The index in the list equals the mission id, 0 being the free game, so missions[5] is
        // "Mission5". Each spawn point stands at x = id, which gives every set a position of its
        // own.
        for (int id = 0; id <= 40; ++id) {
            GameObject* set = GameObject::CreateIn(&scene, "Mission" + std::to_string(id), templates->transform());
            GameObject* spawn = GameObject::CreateIn(&scene, "PlayerSpawnPoint", set->transform());
            spawn->AddComponent<PlayerSpawnPoint>();
            spawn->transform()->SetPosition({float(id), 0, 0});
            holder->missions.push_back(set);
        }
        GameObject* levelAssets = GameObject::CreateIn(&scene, "LevelAssets");
        // This second holder stays empty: it is the terrain list, and by default the scene has no
        // terrain. Tests that need terrains fill its slots through editScene.
        levelAssets->AddComponent<MissionsReferenceHolder>();

        GameObject* hud = Ui(scene, "Hud", nullptr);
        hud->AddComponent<ui::Canvas>();
        GameObject* cash = Ui(scene, "Cash", hud->transform());
        TextObject(scene, "CashText", cash->transform());
        ui::Text* bomb = TextObject(scene, "BombTimer", hud->transform());
        GameObject* objective = Ui(scene, "Objective", hud->transform());
        auto* target = objective->AddComponent<MissionTarget>();
        target->targetText = TextObject(scene, "TargetText", objective->transform());
        target->targetAmount = TextObject(scene, "TargetAmount", objective->transform());
        target->targetImage = Ui(scene, "TargetImage", objective->transform())->AddComponent<ui::Image>();

        GameObject* labels = Ui(scene, "CashLabels", hud->transform());
        auto* spawner = labels->AddComponent<AddCashSpawner>();
        // The label is built inactive because it is only the pattern for the spawner. A search
        // that includes inactive objects still finds it, and the cash test counts on that.
        GameObject* label = Ui(scene, "CashLabel", labels->transform(), false);
        auto* floatLabel = label->AddComponent<CashAddFloat>();
        floatLabel->cashText = label->AddComponent<ui::Text>();
        spawner->templateObject = label;

        GameObject* panels = Ui(scene, "Panels", nullptr);
        panels->AddComponent<ui::Canvas>();
        GameObject* start = Ui(scene, "StartPanel", panels->transform(), false);
        auto* missionPanel = start->AddComponent<MissionPanel>();
        missionPanel->header = TextObject(scene, "Header", start->transform())->gameObject();
        missionPanel->description = TextObject(scene, "Description", start->transform())->gameObject();
        GameObject* complete = Ui(scene, "CompletePanel", panels->transform(), false);
        ui::Text* reward = TextObject(scene, "RewardText", complete->transform());
        GameObject* failed = Ui(scene, "FailedPanel", panels->transform(), false);
        GameObject* finish = Ui(scene, "FinishPanel", panels->transform(), false);

        GameObject* wreck = GameObject::CreateIn(&scene, "Wreck");
        auto* detonate = wreck->AddComponent<DetonateTarget>();
        // Holder, explosions and camera all begin inactive, so a test can tell the blast itself
        // from the single explosions that follow it.
        detonate->explosionsHolder = GameObject::CreateIn(&scene, "Explosions", wreck->transform());
        for (int i = 0; i < 3; ++i) {
            GameObject* e = GameObject::CreateIn(&scene, "Explosion" + std::to_string(i), detonate->explosionsHolder->transform());
            e->SetActive(false);
            detonate->explosions.push_back(e);
        }
        detonate->explosionsHolder->SetActive(false);
        detonate->cameraObject = GameObject::CreateIn(&scene, "ExplosionCamera");
        detonate->cameraObject->SetActive(false);

        GameObject* flowObject = GameObject::CreateIn(&scene, "MissionFlow");
        auto* gm = flowObject->AddComponent<GameManager>();
        gm->missionHolder = holderObject;
        gm->levelAssets = levelAssets;
        gm->gameCanvas = hud;
        gm->cashPanel = cash;
        gm->bombTimer = bomb;
        gm->missionStartPanel = start;
        gm->missionCompletePanel = complete;
        gm->rewardMoneyText = reward;
        gm->missionFailedPanel = failed;
        gm->finishGamePanel = finish;
        // Runs after all references are set, so a hook can read them to find its objects or
        // replace them with null.
        if (editScene) editScene(flowObject);
    });
}

// The time scale is put back because completing or failing a mission brings it down to 0, and
// SetUp sets only the clock mode. The next test or table row would otherwise begin at a
// standstill.
void MissionFlowTest::TearDown() {
    FrameLoop::ResetRuntime();
    PlayerPrefs::Close();
    DataFolder::SetDataDir({});
    Time::SetTimeScale(1);
}

// The id has to be written before the load, since the controller picks its mission while the scene
// is loading. The returned pointer belongs to this load only; after a reload, ask flow() again.
GameManager* MissionFlowTest::StartScene(int current) {
    MissionCurrentData::GetOrCreate()->current = current;
    SceneManager::LoadSceneImmediate(kScene);
    return flow();
}

void MissionFlowTest::Steps(int frames) { FrameLoop::Step(frames); }

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more after the last. The default limit of 600 frames is 10 s of game clock.
bool MissionFlowTest::StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        FrameLoop::Tick();
    }
    return done();
}

// A missing object also counts as not shown, so a false result does not tell a hidden object from
// a mistyped name.
bool MissionFlowTest::Shown(const std::string& name) {
    GameObject* go = Find(name);
    return go && go->activeInHierarchy();
}

// When there is no text, the result names the object looked for, so a failed comparison shows
// which one was missing.
std::string MissionFlowTest::TextOf(const std::string& name) {
    GameObject* go = Find(name);
    ui::Text* t = go ? go->GetComponent<ui::Text>() : nullptr;
    return t ? t->text : "<no text '" + name + "'>";
}

// No invulnerability time means that hits in the same frame all count: a character with 10 hit
// points dies of two hits of 5 in a row.
Damageable* MissionFlowTest::Character(const std::string& name, const std::string& tag, const char* layer,
                                       int hitPoints) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->SetLayer(LayerMask::NameToLayer(layer));
    auto* d = go->AddComponent<Damageable>();
    d->maxHitPoints = hitPoints;
    d->invulnerabiltyTime = 0;
    return d;
}

}  // namespace missiontest
