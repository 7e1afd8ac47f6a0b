#pragma once
// Logs every scene change as "scene_loaded" with "sceneName".
#include "game/analytics/GameEventsListener.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class GameFlowAnalytics : public GameEventsListener {
public:
    void SceneLoaded(const std::string& sceneName) override;
    static void Reflect(engine::TypeBuilder<GameFlowAnalytics>&) {}
};

}  // namespace saltmarrow
