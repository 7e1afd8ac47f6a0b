/*
 * Marks every mission in the live data store completed, then moves the stored mission progress to
 * match.
 */
#include "game/UnlockMissions.h"

#include "game/DataManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"

namespace saltmarrow {

void UnlockMissions::Awake() { gameObject()->SetActive(false); }

void UnlockMissions::UnlockAllMissions() {
    DataManager* store = DataManager::Instance.get();
    // Checked before anything changes, so a failure leaves statuses and preferences alone.
    if (!store || !store->MissionsData) {
        engine::Debug::LogError("UnlockMissions: no data store");
        return;
    }
    std::vector<Mission>& missions = store->MissionsData->missions;
    for (Mission& m : missions) m.missionStatus = MissionStatus::completed;
    // With 20 missions in the list, both keys become 20.
    const int count = static_cast<int>(missions.size());
    engine::PlayerPrefs::SetInt(kNextMissionKey, count);
    engine::PlayerPrefs::SetInt(kCurrentMissionKey, count);
}

}  // namespace saltmarrow
