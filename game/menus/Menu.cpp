/*
 * Switches between the main panel and the mission list, and starts the game or quits. OperWorld
 * sets the current mission to 0 while Begin leaves it as it is; both then use LoadGame, as the
 * mission list does after setting its own mission. Quit saves, fades out and ends the program.
 */
#include "game/menus/Menu.h"

#include "game/DataManager.h"
#include "game/missionflow/MissionCurrentData.h"
#include "game/scenes/SceneTransition.h"

#include "kit/ScreenFader.h"
#include "platform/app/AppServices.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void Menu::Awake() {
    if (!Instance.Claim(this)) engine::Destroy(gameObject());  // the rest still runs, as for the first
    kit::ScreenFader::FadeSceneIn();
    if (mainMenuPanel) mainMenuPanel->SetActive(true);
    if (missionsSelectPanel) missionsSelectPanel->SetActive(false);
    if (engine::GameObject* notice = rewardedVideoStatement.get()) {
        notice->SetActive(false);
        // The reward notice prepares itself through its registered operation.
        engine::SendMessage(notice, "Inititialize", nlohmann::json::array());
    }
}

void Menu::OnDestroy() {
    Instance.Clear(this);
}

bool Menu::LoadGame() { return SceneTransition::FadeAndLoad(this, kGameScene, kit::FadeType::Loading, true); }

void Menu::OperWorld() {
    // Tested before the record is written, so a press during a load does not change the mission
    // being loaded.
    if (SceneTransition::IsRunning()) {
        engine::Debug::LogWarning("Menu: open world ignored, the game is already loading");
        return;
    }
    MissionCurrentData::GetOrCreate()->current = 0;
    LoadGame();
}

void Menu::Begin() { LoadGame(); }

void Menu::OpenMissionPanel() {
    if (mainMenuPanel) mainMenuPanel->SetActive(false);
    if (missionsSelectPanel) missionsSelectPanel->SetActive(true);
}

void Menu::MissionsBackButton() {
    if (missionsSelectPanel) missionsSelectPanel->SetActive(false);
    if (mainMenuPanel) mainMenuPanel->SetActive(true);
}

void Menu::Quit() {
    if (m_quitting) return;
    // Not reset in this class, so another press during the fade neither saves nor starts a second
    // fade.
    m_quitting = true;
    // Save is called before the fade starts. A missing store is only logged, and quitting goes on.
    if (DataManager* store = DataManager::Instance.get()) store->Save();
    else engine::Debug::LogWarning("Menu: no data store to save before quitting");
    StartCoroutine(QuitRoutine());
}

engine::Routine Menu::QuitRoutine() {
    // The wait holds back the end of the program until the screen has faded.
    co_await kit::ScreenFader::FadeSceneOut(kit::FadeType::Black);
    platform::App::Quit();
}

void Menu::Reflect(engine::TypeBuilder<Menu>& t) {
    t.Field("mainMenuPanel", &Menu::mainMenuPanel);
    t.Field("missionsSelectPanel", &Menu::missionsSelectPanel);
    t.Field("rewardedVideoStatement", &Menu::rewardedVideoStatement);
    t.Operation("OperWorld", &Menu::OperWorld);
    t.Operation("Begin", &Menu::Begin);
    t.Operation("OpenMissionPanel", &Menu::OpenMissionPanel);
    t.Operation("MissionsBackButton", &Menu::MissionsBackButton);
    t.Operation("Quit", &Menu::Quit);
    t.Operation("LoadGame", &Menu::LoadGame);
}

}  // namespace saltmarrow
