/*
 * Subscribes a listener to three mission events and the scene change while it is enabled, and
 * forwards each to a virtual hook.
 */
#include "game/analytics/GameEventsListener.h"

#include "game/missionflow/GameManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace saltmarrow {

// An override has to call this version too, or the hooks stay silent. Each Add needs its matching
// Remove in OnDisable.
void GameEventsListener::OnEnable() {
    GameManager::OnMissionLoading.Add(this, &GameEventsListener::Loading);
    GameManager::OnMissionCompleted.Add(this, &GameEventsListener::Completed);
    GameManager::OnMissionFailed.Add(this, &GameEventsListener::Failed);
    engine::SceneManager::activeSceneChanged.Add(this, &GameEventsListener::ActiveSceneChanged);
}

void GameEventsListener::OnDisable() {
    GameManager::OnMissionLoading.Remove(this, &GameEventsListener::Loading);
    GameManager::OnMissionCompleted.Remove(this, &GameEventsListener::Completed);
    GameManager::OnMissionFailed.Remove(this, &GameEventsListener::Failed);
    engine::SceneManager::activeSceneChanged.Remove(this, &GameEventsListener::ActiveSceneChanged);
}

void GameEventsListener::ActiveSceneChanged(engine::Scene*, engine::Scene* now) {
    // Without a new scene there is no name to pass, so no hook runs.
    if (now) SceneLoaded(now->name());
}

}  // namespace saltmarrow
