/*
 * Forwards the name of each newly active scene to the analytics queue.
 */
#include "game/analytics/GameFlowAnalytics.h"

#include "game/analytics/QueuedEvent.h"

namespace saltmarrow {

void GameFlowAnalytics::SceneLoaded(const std::string& sceneName) { LogQueuedEvent("scene_loaded", "sceneName", sceneName); }

}  // namespace saltmarrow
