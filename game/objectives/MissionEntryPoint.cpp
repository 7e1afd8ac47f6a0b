/*
 * Start compares the marker's mission with the next one to play and picks an effect or hides the
 * marker. When the player enters, the button and text panel appear and the button is bound to
 * StartMission; leaving undoes both. StartMission fades the scene out through a coroutine and then
 * asks GameManager to load the mission.
 */
#include "game/objectives/MissionEntryPoint.h"

#include "game/DataManager.h"
#include "game/missionflow/GameManager.h"

#include "kit/ScreenFader.h"

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace saltmarrow {

namespace {
// Returns null when the data manager, its catalogue or the mission is missing, and Start then
// hides the marker.
Mission* CatalogueMission(int missionId) {
    DataManager* data = DataManager::Instance.get();
    return data && data->MissionsData ? data->MissionsData->FindMission(missionId) : nullptr;
}
}  // namespace

void MissionEntryPoint::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void MissionEntryPoint::Start() {
    const Mission* m = CatalogueMission(missionId);
    GameManager* flow = GameManager::Instance();
    // Without a mission flow, mission 1 counts as the next one.
    const int next = flow ? flow->nextMissionId : 1;
    const bool enabled = m && m->enabled;
    // With next at 3, mission 2 shows the complete effect, mission 3 the uncomplete one, and
    // mission 4 is hidden. A disabled mission is hidden whatever its number.
    if (enabled && missionId < next) {
        SetShown(completeParticle, true);
        SetShown(uncompleteParticle, false);
    } else if (enabled && missionId == next) {
        SetShown(uncompleteParticle, true);
        SetShown(completeParticle, false);
    } else {
        gameObject()->SetActive(false);
    }
    SetShown(missionStartButton, false);
}

void MissionEntryPoint::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player") || !gameObject()->activeInHierarchy()) return;
    SetShown(missionStartButton, true);
    if (missionNumber) missionNumber->text = "Mission " + std::to_string(missionId);
    DataManager* data = DataManager::Instance.get();
    // The id serves as an index into the list here, so it is checked against both ends first; an
    // id out of range leaves the title text as it was.
    if (missionTitle && data && data->MissionsData && missionId >= 0 &&
        static_cast<size_t>(missionId) < data->MissionsData->missions.size())
        missionTitle->text = data->MissionsData->missions[static_cast<size_t>(missionId)].title;
    SetShown(missionTextPanel, true);
    // The listener is bound on entry rather than in Start, so the button starts the mission of the
    // marker the player has walked into.
    if (engine::ui::Button* button = missionStartButton ? missionStartButton->GetComponent<engine::ui::Button>() : nullptr)
        button->onClick.AddListener(this, &MissionEntryPoint::StartMission);
}

void MissionEntryPoint::OnTriggerExit(engine::Collider*) {
    SetShown(missionStartButton, false);
    SetShown(missionTextPanel, false);
    if (engine::ui::Button* button = missionStartButton ? missionStartButton->GetComponent<engine::ui::Button>() : nullptr)
        button->onClick.RemoveAllListeners();
}

void MissionEntryPoint::StartMission() {
    // The fade takes time, and a second click during it must not start another routine.
    if (m_starting) return;
    m_starting = true;
    StartCoroutine(StartRoutine());
}

engine::Routine MissionEntryPoint::StartRoutine() {
    co_await kit::ScreenFader::FadeSceneOut(kit::FadeType::Black);
    co_await engine::WaitForSeconds{0.5f};
    // The guard is released before the load, so the marker can be used again even if no mission
    // flow is found.
    m_starting = false;
    if (GameManager* flow = GameManager::Instance()) flow->LoadMission(missionId);
    else engine::Debug::LogError("MissionEntryPoint: no mission flow controller to start mission ", missionId);
}

void MissionEntryPoint::Reflect(engine::TypeBuilder<MissionEntryPoint>& t) {
    t.Field("missionId", &MissionEntryPoint::missionId);
    t.Field("completeParticle", &MissionEntryPoint::completeParticle);
    t.Field("uncompleteParticle", &MissionEntryPoint::uncompleteParticle);
    t.Field("missionStartButton", &MissionEntryPoint::missionStartButton);
    t.Field("missionTextPanel", &MissionEntryPoint::missionTextPanel);
    t.Field("missionNumber", &MissionEntryPoint::missionNumber);
    t.Field("missionTitle", &MissionEntryPoint::missionTitle);
    t.Operation("StartMission", &MissionEntryPoint::StartMission);
}

}  // namespace saltmarrow
