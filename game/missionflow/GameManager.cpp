/*
 * Runs a mission from scene start to scene exit. Awake loads the mission whose id is in
 * MissionCurrentData; coroutines then show the start panel and check the spawn point against the
 * navmesh, while Update watches the kill goal and the bomb. CompleteMission and MissionFailed slow
 * time to a stop and show their panels. The exits fade out and load a scene, and the recorded id
 * tells the next GameManager what to start, so it must be set before the load. The m_leaving flag
 * keeps the fading exits from overlapping.
 */
#include "game/missionflow/GameManager.h"

#include "game/DataManager.h"
#include "game/MissionsReferenceHolder.h"
#include "game/menus/CanvasController.h"
#include "game/missionflow/AddCashSpawner.h"
#include "game/missionflow/MissionCurrentData.h"
#include "game/missionflow/MissionPanel.h"
#include "game/objectives/DetonateTarget.h"
#include "game/objectives/MissionTarget.h"
#include "game/objectives/PlayerSpawnPoint.h"
#include "player/CameraPlayerFollow.h"
#include "player/boats/BoatTransform.h"
#include "player/PlayerController.h"
#include "ui/AtlasManager.h"

#include "kit/ScreenFader.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace saltmarrow {

// Static, so subscriptions are not tied to one GameManager and can outlast a scene load. The
// completed and failed events are raised by SlowDown once time has stopped, not at the moment the
// mission ends.
GameManager::MissionStatus GameManager::OnMissionLoading;
GameManager::MissionStatus GameManager::OnMissionCompleted;
GameManager::MissionStatus GameManager::OnMissionFailed;

namespace {
constexpr float kSlowDownTick = 0.05f;
constexpr float kSlowDownStep = 0.08f;
// Must not be smaller than kSlowDownStep: a step is subtracted only above this threshold, so the
// time scale cannot go below zero.
constexpr float kStandstillBelow = 0.1f;

// Null for a null object or one without a text, so callers test the result before writing to it.
engine::ui::Text* TextIn(engine::GameObject* go) {
    return go ? go->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- creation

void GameManager::Awake() {
    s_Instance.Set(this);
    PlayerMissionLink::flow.Set(this);
    // SlowDown and ShowShop leave the time scale at 0; without this reset a scene loaded after
    // them would start frozen.
    engine::Time::SetTimeScale(1);
    kit::ScreenFader::FadeSceneIn();
    nextMissionId = engine::PlayerPrefs::GetInt(kNextMissionKey, 1);
    MissionCurrentData* record = MissionCurrentData::GetOrCreate();
    LoadMission(record->current);
    m_controlsEnabled = !m_leaving;  // a mission that could not load is on its way to the menu
    m_missionCompleted = false;
    m_detonated = false;
    m_addCashSpawner = engine::FindObjectOfType<AddCashSpawner>(true);
    // The begin sequence sets it once the start panel closes.
    m_missionStarted = false;
}

// Tells the load made in Awake from later LoadMission calls. Only a later one can find a navmesh
// that was built for another terrain.
void GameManager::Start() { m_sceneStarted = true; }

void GameManager::OnDestroy() {
    PlayerMissionLink::flow.Clear(this);
    s_Instance.Clear(this);
}

AddCashSpawner* GameManager::addCashSpawner() const { return m_addCashSpawner.get(); }

// Null when there is no DataManager or it holds no catalogue, so each caller needs an answer for
// that case.
MissionsData* GameManager::catalogue() const {
    DataManager* data = DataManager::Instance.get();
    return data ? data->MissionsData.get() : nullptr;
}

// Takes a position in the list and gives null when it is out of range. BeginSequence and
// CompleteMission pass a mission id, which relies on ids matching positions.
Mission* GameManager::MissionAt(int index) const {
    MissionsData* missions = catalogue();
    if (!missions || index < 0 || static_cast<size_t>(index) >= missions->missions.size()) return nullptr;
    return &missions->missions[static_cast<size_t>(index)];
}

// Points at the copy LoadMission put in the record, not at the catalogue entry, so a status
// changed in the catalogue later does not show here.
const Mission* GameManager::currentMission() const {
    MissionCurrentData* record = MissionCurrentData::Instance();
    return record ? &record->currentMission : nullptr;
}

int GameManager::current() const {
    MissionCurrentData* record = MissionCurrentData::Instance();
    return record ? record->current : 0;
}

// Turns a requested id into one that may be loaded. Id 0, the free game, passes without a look at
// the catalogue, so it can start even when the catalogue is missing; an unknown or disabled
// mission is logged and becomes 0.
int GameManager::PlayableOrFreeGame(int missionId) const {
    if (missionId == 0) return 0;
    MissionsData* missions = catalogue();
    if (!missions) {
        engine::Debug::LogError("GameManager: no mission catalogue; starting the free game instead of mission ",
                                missionId);
        return 0;
    }
    const Mission* m = missions->FindMission(missionId);
    if (!m) {
        engine::Debug::LogError("GameManager: mission ", missionId, " is not in the catalogue (0 to ",
                                missions->missions.size() - 1, "); starting the free game");
        return 0;
    }
    if (!m->enabled) {
        engine::Debug::LogError("GameManager: mission ", missionId, " is disabled; starting the free game");
        return 0;
    }
    return missionId;
}

// Returns an empty string when the mission can be loaded, otherwise the reason for the log. The
// templates to copy come back through `set` and `terrain`. A missing object set is a reason to
// refuse; a missing levelAssets is not, and leaves `terrain` null.
std::string GameManager::WhyUnplayable(int id, engine::GameObject*& set, engine::GameObject*& terrain) const {
    set = nullptr;
    terrain = nullptr;
    MissionsReferenceHolder* sets = missionHolder ? missionHolder->GetComponent<MissionsReferenceHolder>() : nullptr;
    if (!sets) return "the scene's missionHolder has no MissionsReferenceHolder";
    set = sets->FindByMissionId(id);
    if (!set)
        return sets->anyUnresolved() ? "no object set for it (an entry of the scene's list could not be loaded)"
                                     : "the scene has no object set for it";
    if (MissionsReferenceHolder* terrains = levelAssets ? levelAssets->GetComponent<MissionsReferenceHolder>() : nullptr) {
        bool broken = false;
        terrain = terrains->AtOrFirst(id, &broken);
        if (broken) {
            // Picks the slot to name in the message: the mission's own if it is in range and
            // unresolved, otherwise slot 0. Mission 12 with a list of 5 slots therefore names slot
            // 0.
            const size_t slot = id >= 0 && static_cast<size_t>(id) < terrains->missions.size() &&
                                        terrains->missions[static_cast<size_t>(id)].unresolved()
                                    ? static_cast<size_t>(id)
                                    : 0;
            return "its terrain (slot " + std::to_string(slot) + " of the scene's list) could not be loaded";
        }
    }
    return {};
}

// ---------------------------------------------------------------- loading

void GameManager::LoadMission(int missionId) {
    m_missionStarted = false;
    // Removes the previous mission first, so a load that ends in BackToMenu leaves no mission
    // behind.
    DisableMission();
    // From here on only `id` counts; it can differ from the requested missionId after a fallback
    // to the free game.
    const int id = PlayableOrFreeGame(missionId);

    engine::GameObject* set = nullptr;
    engine::GameObject* terrain = nullptr;
    if (const std::string why = WhyUnplayable(id, set, terrain); !why.empty()) {
        BackToMenu(id, why);
        return;
    }
    // missionHolder needs no test here, since WhyUnplayable gives a reason when it is not set. In
    // the same way, a non-null terrain means that levelAssets is set.
    mission = engine::Instantiate(set, missionHolder->transform());
    if (terrain) missionTerrain = engine::Instantiate(terrain, levelAssets->transform());
    // A mission entered from the running free game on a terrain of its own (17's ship at sea):
    // the navmesh built as the scene started is of the other world.
    const bool otherWorld = m_sceneStarted && terrain != m_loadedTerrain;
    // Keeps the template, not the copy just made, so that the comparison above can tell on the
    // next load whether the terrain is the same one.
    m_loadedTerrain = terrain;

    // The free game has no start panel, and m_missionStarted stays false for it. The routine gets
    // the id as an argument because the record is only updated below.
    if (id != 0) StartCoroutine(BeginSequence(id));

    MissionCurrentData* record = MissionCurrentData::GetOrCreate();
    // Stores the accepted id, so a mission that fell back to the free game is recorded as 0.
    record->current = id;
    if (mission) mission->SetActive(true);
    if (MissionsData* missions = catalogue())
        if (const Mission* m = missions->FindMission(id)) record->currentMission = *m;

    // The old spawn point belonged to the mission just destroyed. If the new one has none, the
    // player is not moved and SettleOnNavMesh ends early.
    m_spawnPoint = nullptr;
    if (mission)
        if (PlayerSpawnPoint* spawn = mission->GetComponentInChildren<PlayerSpawnPoint>(true))
            m_spawnPoint = spawn->gameObject();
    if (m_spawnPoint && playerObject) {
        playerObject->transform()->SetPosition(m_spawnPoint->transform()->position());
        // The spawn point's rotation goes to the camera target; the player object itself only gets
        // the position.
        if (auto* follow = playerObject->GetComponentInChildren<CameraPlayerFollow>(true))
            if (follow->cameraTarget) follow->cameraTarget->transform()->SetRotation(m_spawnPoint->transform()->rotation());
    }
    StartCoroutine(SettleOnNavMesh(id, otherWorld));

    // The search covers an objective in the scene that instance() does not return yet.
    MissionTarget* objective = MissionTarget::instance() ? MissionTarget::instance()
                                                         : engine::FindObjectOfType<MissionTarget>(true);
    if (objective) {
        objective->EnablePanel();
        engine::ui::Image* picture = objective->targetImage.get();
        if (picture && picture->enabled() && AtlasManager::gorlundTargetsAtlas)
            if (auto sprite = AtlasManager::gorlundTargetsAtlas->Get(record->currentMission.target))
                picture->sprite = sprite;
    }

    if (PlayerController* player = PlayerController::instance()) player->missionItems().clear();
    missionTime = 0;
    // Raised last, so listeners already see the new record, the moved player, the emptied item
    // list and a mission time of 0.
    OnMissionLoading.Invoke();
}

// Destroys the mission and terrain copies. The references are cleared at once because destruction
// waits for the end of the frame, and LoadMission fills them again before that.
void GameManager::DisableMission() {
    if (mission) engine::Destroy(mission.get());
    if (missionTerrain) engine::Destroy(missionTerrain.get());
    mission = nullptr;
    missionTerrain = nullptr;
}

// Shows the title and description for kStartPanelSeconds with the HUD hidden, then declares the
// mission started, which is what StartUI waits for before its pause button works in a mission. A
// missing panel is logged, but the sequence still runs to its end, so the mission starts anyway.
engine::Routine GameManager::BeginSequence(int missionId) {
    co_await kit::ScreenFader::FadeSceneIn();
    SetHudCanvas(false);
    const Mission* m = MissionAt(missionId);
    MissionPanel* panel = missionStartPanel ? missionStartPanel->GetComponent<MissionPanel>() : nullptr;
    if (!panel) engine::Debug::LogError("GameManager: the mission start panel is missing or has no MissionPanel");
    if (panel && m) {
        if (engine::ui::Text* header = TextIn(panel->header.get())) header->text = m->title;
        if (engine::ui::Text* description = TextIn(panel->description.get())) description->text = m->description;
    }
    SetActive(missionStartPanel, "missionStartPanel", true);
    // Real time, so the panel closes even if the time scale is 0 meanwhile.
    co_await engine::WaitForSecondsRealtime{kStartPanelSeconds};
    SetActive(missionStartPanel, "missionStartPanel", false);
    SetHudCanvas(true);
    engine::Time::SetTimeScale(1);
    m_missionStarted = true;
}

// Tests the spawn point in widening steps: near a landing boat or within kSpawnOnNavMesh of the
// mesh it is left alone, within kSpawnSnapRadius it is moved onto the mesh, and beyond that the
// mission is given up through BackToMenu.
engine::Routine GameManager::SettleOnNavMesh(int id, bool rebuild) {
    // The scene's navmesh is built as the scene starts, after this controller woke; a terrain
    // swapped later is built once the one it replaces is gone (destruction waits for the frame's end).
    co_await engine::NextFrame{};
    if (rebuild)
        for (engine::NavMeshSurface* surface : engine::FindObjectsOfType<engine::NavMeshSurface>()) surface->BuildNavMesh();
    engine::NavigationWorld& nav = engine::NavigationSystem::Instance().world();
    // Without a mesh there is nothing to measure against, so this counts as no failure. With
    // m_leaving set, an exit is already under way and a second verdict would be of no use.
    if (!m_spawnPoint || !playerObject || !nav.hasMesh() || m_leaving) co_return;
    const engine::Vector3 spawn = m_spawnPoint->transform()->position();
    // A ride ashore starts aboard a landing boat at sea: the boat carries the player to the mesh.
    for (BoatTransform* boat : engine::FindObjectsOfType<BoatTransform>()) {
        const engine::Vector3 b = boat->transform()->position();
        // Horizontal distance and height are tested separately against the same limit, so the zone
        // around the boat is an upright cylinder.
        if (std::hypot(b.x - spawn.x, b.z - spawn.z) <= kSpawnAboardBoat && std::fabs(b.y - spawn.y) <= kSpawnAboardBoat) co_return;
    }
    engine::NavMeshHit hit;
    if (nav.SamplePosition(spawn, kSpawnOnNavMesh, &hit)) co_return;
    if (nav.SamplePosition(spawn, kSpawnSnapRadius, &hit)) {
        engine::Debug::LogWarning("GameManager: the player's spawn point of mission ", id, " at (", spawn.x, ", ",
                                  spawn.y, ", ", spawn.z, ") is off the navigation mesh; moved ", hit.distance,
                                  " m to the nearest point on it");
        // The spawn point moves along with the player, so later readers of it get the corrected
        // position too.
        m_spawnPoint->transform()->SetPosition(hit.position);
        playerObject->transform()->SetPosition(hit.position);
        co_return;
    }
    BackToMenu(id, "the player's spawn point is off the navigation mesh (nothing walkable within " +
                       std::to_string(static_cast<int>(kSpawnSnapRadius)) + " m)");
}

// Gives up a mission that cannot be played. Each call logs the reason, takes the controls away and
// clears the recorded id, but the fade starts only if no exit is running yet.
void GameManager::BackToMenu(int id, const std::string& why) {
    engine::Debug::LogError("GameManager: mission ", id, " cannot be played: ", why, "; back to the menu");
    m_controlsEnabled = false;
    // Nothing of it runs meanwhile: with no mission current the kill check cannot complete
    // (and save) a mission that never started.
    MissionCurrentData::GetOrCreate()->current = 0;
    if (m_leaving) return;
    m_leaving = true;
    StartCoroutine(BackToMenuRoutine());
}

engine::Routine GameManager::BackToMenuRoutine() {
    co_await kit::ScreenFader::FadeSceneOut(kit::FadeType::Loading);
    // Without a menu scene the free game would fail the same way again: stay put.
    if (engine::SceneManager::HasSource("Menu")) engine::SceneManager::LoadScene("Menu");
    else engine::Debug::LogError("GameManager: the scene 'Menu' is not in this build; staying here");
}

// ---------------------------------------------------------------- each frame

void GameManager::Update() {
    UpdateCashText();
    const Mission* m = currentMission();
    // Only missions of type `enemies` complete here; others need a call to CompleteMission. The
    // test is >= because several kills can land in one frame: with a target of 5, a count going
    // from 4 to 6 still completes. m_missionCompleted keeps the following frames from completing
    // it again.
    if (m && m->missionType == MissionType::enemies && current() != 0 && targetsKilled >= m->targetAmount &&
        !m_missionCompleted) {
        CompleteMission();
        m_missionCompleted = true;
    }
    missionTime += engine::Time::deltaTime();
    if (bombPlanetd) RunBombCountdown();
}

void GameManager::UpdateCashText() {
    DataManager* data = DataManager::Instance.get();
    if (!cashPanel || !data) return;
    std::string text = "$" + std::to_string(data->money());
    // The child texts are searched and rewritten only when the amount has changed, not every
    // frame.
    if (text == m_lastCashText) return;
    m_lastCashText = text;
    for (engine::ui::Text* t : cashPanel->GetComponentsInChildren<engine::ui::Text>(true)) t->text = text;
}

void GameManager::UpdateMissionProgress() { targetsKilled += 1; }

// Starts the countdown that Update advances; another call while it runs sets the remaining time
// anew.
void GameManager::bombPlanted(float seconds) {
    detonationTime = seconds;
    bombPlanetd = true;
}

void GameManager::RunBombCountdown() {
    detonationTime -= engine::Time::deltaTime();
    if (detonationTime >= 0) {
        if (bombTimer) {
            char buffer[16];
            // Rounds to the nearest second: 12.6 shows "0:13", and 0.4 already shows "0:00"
            // although the bomb goes off only once the time drops below zero.
            std::snprintf(buffer, sizeof buffer, "0:%02d", static_cast<int>(std::lround(detonationTime)));
            bombTimer->text = buffer;
        }
        return;
    }
    // bombPlanetd stays set after the explosion, so Update keeps calling this; the flag limits the
    // detonation to one.
    if (m_detonated) return;
    m_detonated = true;
    if (PlayerController* player = PlayerController::instance()) {
        if (player->cameraController && player->cameraController->cameraObject)
            player->cameraController->cameraObject->gameObject()->SetActive(false);
        player->gameObject()->SetActive(false);
    }
    if (DetonateTarget* target = engine::FindObjectOfType<DetonateTarget>(true)) target->Detonate();
    else engine::Debug::LogError("GameManager: the bomb went off but the scene has no DetonateTarget");
}

// ---------------------------------------------------------------- completion and failure

void GameManager::CompleteMission() {
    // Runs alongside: the rest of this method finishes at once, while time winds down over the
    // following ticks.
    StartCoroutine(SlowDown(false));
    DisableAllAudio();
    engine::Debug::Log("Mission Completed");
    SetHudCanvas(false);
    SetActive(missionCompletePanel, "missionCompletePanel", true);
    m_controlsEnabled = false;

    DataManager* data = DataManager::Instance.get();
    Mission* entry = MissionAt(current());
    // Stays "$0" when a mission completed before is played again: status, progress and reward
    // change only on the first completion.
    std::string rewardText = "$0";
    if (!data || !entry) {
        engine::Debug::LogError("GameManager: mission ", current(), " completed without a data store or catalogue entry");
    } else if (entry->missionStatus != saltmarrow::MissionStatus::completed) {
        entry->missionStatus = saltmarrow::MissionStatus::completed;
        // Skips disabled missions. Finishing 4 while 5 is disabled gives 6, so finishedMissionId
        // below becomes 5 and the gap counts as finished.
        nextMissionId = NextEnabledMission(current() + 1, false);
        engine::PlayerPrefs::SetInt(kNextMissionKey, nextMissionId);
        data->finishedMissionId = nextMissionId - 1;
        const int reward = currentMission() ? currentMission()->moneyReward : entry->moneyReward;
        data->AddMoney(reward);
        rewardText = "$" + std::to_string(reward);
    }
    if (rewardMoneyText) rewardMoneyText->text = rewardText;
    else engine::Debug::LogError("GameManager: rewardMoneyText is not set; the reward was ", rewardText);

    MissionsData* missions = catalogue();
    // Ids start at 0, so in a catalogue of 20 entries mission 19 is the last. This stands outside
    // the reward branch, so replaying the last mission shows the panel again.
    if (missions && current() >= static_cast<int>(missions->missions.size()) - 1)
        SetActive(finishGamePanel, "finishGamePanel", true);

    // The files are written off the main thread; a failure keeps the progress in
    // memory, and the store saves it again on the next focus change.
    if (data)
        data->SaveInBackground([mission = current()](bool ok) {
            // Uses only the captured mission number and not the GameManager, which a scene change
            // may have destroyed by the time the save reports back.
            if (!ok)
                engine::Debug::LogError("GameManager: saving after mission ", mission,
                                        " failed; progress stays in memory and is saved again on the next focus change");
        });
}

// Neither progress nor the recorded id changes here, which is why RetryMission can start the same
// mission again.
void GameManager::MissionFailed() {
    StartCoroutine(SlowDown(true));
    DisableAllAudio();
    SetHudCanvas(false);
    SetActive(missionFailedPanel, "missionFailedPanel", true);
    m_controlsEnabled = false;
}

// Lowers the time scale step by step, then raises the matching event. From 1.0, twelve steps of
// 0.08 lead to 0.04, and the thirteenth tick sets 0, after about 0.65 seconds. The wait uses real
// time, since a scaled one would stretch as time slows. If time already stands still, the loop
// does not run and no event is raised.
engine::Routine GameManager::SlowDown(bool failed) {
    while (engine::Time::timeScale() > 0) {
        co_await engine::WaitForSecondsRealtime{kSlowDownTick};
        if (engine::Time::timeScale() <= kStandstillBelow) {
            engine::Time::SetTimeScale(0);
            if (failed) OnMissionFailed.Invoke();
            else OnMissionCompleted.Invoke();
        } else {
            engine::Time::SetTimeScale(engine::Time::timeScale() - kSlowDownStep);
        }
    }
}

// Finds the first enabled mission at or after `from`. With 10 entries and 5 disabled, 5 gives 6;
// if nothing enabled is left the result is 10, one past the end. An id that is not found is
// skipped, or returned as it is when stopAtMissing is set. Without a catalogue, `from` comes back
// unchanged.
int GameManager::NextEnabledMission(int from, bool stopAtMissing) const {
    MissionsData* missions = catalogue();
    if (!missions) return from;
    const int size = static_cast<int>(missions->missions.size());
    int id = from;
    // Ids are contiguous in the catalogue, but a remote override may move one; the search still ends.
    while (id < size) {
        const Mission* m = missions->FindMission(id);
        if (m && m->enabled) break;
        if (!m && stopAtMissing) break;
        ++id;
    }
    return id;
}

// ---------------------------------------------------------------- leaving

void GameManager::FinishMission() {
    // A second press during the fade is ignored. Retry and Cancel test the same flag, so the first
    // choice wins.
    if (m_leaving) return;
    m_leaving = true;
    StartCoroutine(FinishRoutine());
}

void GameManager::RetryMission() {
    if (m_leaving) return;
    m_leaving = true;
    StartCoroutine(RetryRoutine());
}

void GameManager::CancelMission() {
    if (m_leaving) return;
    m_leaving = true;
    StartCoroutine(CancelRoutine());
}

// Leaves at once, without a fade and without looking at m_leaving.
void GameManager::QuitToMenu() { LoadSceneOrLog("Menu"); }

engine::Routine GameManager::FinishRoutine() {
    co_await kit::ScreenFader::FadeSceneOut(kit::FadeType::Loading);
    MissionCurrentData* record = MissionCurrentData::GetOrCreate();
    DataManager* data = DataManager::Instance.get();
    MissionsData* missions = catalogue();
    const int size = missions ? static_cast<int>(missions->missions.size()) : 0;
    // In the open world a finished mission leads back to the free game; otherwise the next mission
    // follows. An id missing from the catalogue can come out of this search, and
    // PlayableOrFreeGame turns it into the free game after the reload.
    if (data && data->openWorld) record->current = 0;
    else record->current = NextEnabledMission(record->current + 1, true);
    // Missions share one scene, so going on means loading the active scene again, where Awake
    // reads the new id. An id past the end means no mission is left and leads to the menu.
    if (record->current <= size - 1) {
        engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene()->name());
    } else {
        record->current = 0;
        LoadSceneOrLog("Menu");
    }
}

// Leaves the recorded id alone, so the reloaded scene starts the same mission from the beginning.
engine::Routine GameManager::RetryRoutine() {
    co_await kit::ScreenFader::FadeSceneOut(kit::FadeType::Loading);
    while (kit::ScreenFader::IsFading()) co_await engine::NextFrame{};
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene()->name());
}

// The open world returns to the free game in the same scene; otherwise the player goes to the
// menu.
engine::Routine GameManager::CancelRoutine() {
    co_await kit::ScreenFader::FadeSceneOut(kit::FadeType::Loading);
    DataManager* data = DataManager::Instance.get();
    if (data && data->openWorld) {
        MissionCurrentData::GetOrCreate()->current = 0;
        engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene()->name());
    } else {
        LoadSceneOrLog("Menu");
    }
}

void GameManager::LoadSceneOrLog(const std::string& name) {
    if (engine::SceneManager::HasSource(name)) {
        engine::SceneManager::LoadScene(name);
        return;
    }
    // Without the menu scene the game goes back to the free game rather than nowhere.
    engine::Debug::LogWarning("GameManager: the scene '", name, "' is not in this build; back to the free game");
    m_leaving = false;
    // Without this the reload would start the recorded mission again.
    MissionCurrentData::GetOrCreate()->current = 0;
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene()->name());
}

// ---------------------------------------------------------------- shop

void GameManager::ShowShop(bool inGame) {
    engine::Ref<engine::GameObject>& panel = inGame ? shopPanelInGame : shopPanel;
    if (!panel) {
        engine::Debug::LogError("GameManager: no ", inGame ? "shopPanelInGame" : "shopPanel", " to show");
        return;
    }
    if (!inGame)
        if (auto* backdrop = panel->GetComponent<engine::ui::Image>()) backdrop->SetEnabled(true);
    panel->SetActive(true);
    // Reached only when a panel was found, so a missing one does not freeze the game with nothing
    // on screen.
    engine::Time::SetTimeScale(0);
}

void GameManager::BuyWeapon() {
    DataManager* data = DataManager::Instance.get();
    if (data && data->ShopData) data->ShopData->buyItem(ItemType::ak47);
}

// ---------------------------------------------------------------- helpers

void GameManager::SetHudCanvas(bool enabled) {
    // Switches the Canvas component and not the object, so gameCanvas itself stays active while
    // hidden.
    if (!gameCanvas) return;
    if (auto* canvas = gameCanvas->GetComponent<engine::ui::Canvas>()) canvas->SetEnabled(enabled);
}

// For references set in the scene: a missing one is logged under the name in `what` and the caller
// carries on, so a lost panel does not stop a mission from ending.
void GameManager::SetActive(const engine::Ref<engine::GameObject>& object, const char* what, bool active) {
    if (object) object->SetActive(active);
    else engine::Debug::LogError("GameManager: ", what, " is not set in the scene");
}

void GameManager::DisableAllAudio() {
    // What plays now; the panels about to show keep their own sounds.
    const std::vector<engine::AudioSource*> sources = engine::AudioSource::all();  // copied: disabling may change it
    for (engine::AudioSource* source : sources)
        if (source->gameObject()->activeInHierarchy()) source->SetEnabled(false);
}

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Field("shopPanel", &GameManager::shopPanel);
    t.Field("shopPanelInGame", &GameManager::shopPanelInGame);
    t.Field("cashPanel", &GameManager::cashPanel);
    t.Field("playerObject", &GameManager::playerObject);
    t.Field("missionHolder", &GameManager::missionHolder);
    t.Field("levelAssets", &GameManager::levelAssets);
    t.Field("gameCanvas", &GameManager::gameCanvas);
    t.Field("missionStartPanel", &GameManager::missionStartPanel);
    t.Field("missionCompletePanel", &GameManager::missionCompletePanel);
    t.Field("rewardMoneyText", &GameManager::rewardMoneyText);
    t.Field("missionFailedPanel", &GameManager::missionFailedPanel);
    t.Field("bombTimer", &GameManager::bombTimer);
    t.Field("finishGamePanel", &GameManager::finishGamePanel);
    t.Field("mission", &GameManager::mission);
    t.Field("missionTerrain", &GameManager::missionTerrain);
    t.Field("nextMissionId", &GameManager::nextMissionId);
    t.Field("missionTime", &GameManager::missionTime);
    t.Field("targetsKilled", &GameManager::targetsKilled);
    // Spelled like the field, and close to the operation "bombPlanted": this is the flag Update
    // tests, while the operation also sets the time.
    t.Field("bombPlanetd", &GameManager::bombPlanetd);
    t.Field("detonationTime", &GameManager::detonationTime);
    t.Field("spawnPoint", &GameManager::m_spawnPoint);
    t.Field("addCashSpawner", &GameManager::m_addCashSpawner);
    t.Property<bool>(
        "controlsEnabled", [](const GameManager& g) { return g.controlsEnabled(); },
        [](GameManager& g, bool v) { g.m_controlsEnabled = v; });
    t.Property<bool>(
        "missionStarted", [](const GameManager& g) { return g.missionStarted(); },
        [](GameManager& g, bool v) { g.m_missionStarted = v; });
    // The empty setters here and for "detonated" make both states readable but ignore writes,
    // unlike the two properties above.
    t.Property<bool>(
        "missionCompleted", [](const GameManager& g) { return g.missionCompleted(); }, [](GameManager&, bool) {});
    t.Property<bool>("detonated", [](const GameManager& g) { return g.detonated(); }, [](GameManager&, bool) {});
    t.Operation("LoadMission", &GameManager::LoadMission);
    t.Operation("UpdateMissionProgress", &GameManager::UpdateMissionProgress);
    t.Operation("bombPlanted", &GameManager::bombPlanted);
    t.Operation("CompleteMission", &GameManager::CompleteMission);
    t.Operation("MissionFailed", &GameManager::MissionFailed);
    t.Operation("FinishMission", &GameManager::FinishMission);
    t.Operation("RetryMission", &GameManager::RetryMission);
    t.Operation("CancelMission", &GameManager::CancelMission);
    t.Operation("QuitToMenu", &GameManager::QuitToMenu);
    t.Operation("ShowShop", &GameManager::ShowShop);
    t.Operation("BuyWeapon", &GameManager::BuyWeapon);
    t.Operation("DisableMission", &GameManager::DisableMission);
}

}  // namespace saltmarrow
