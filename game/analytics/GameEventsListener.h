#pragma once
// Base of the listeners that hear the mission flow's class-wide events and the
// engine's active-scene changes while they are enabled.
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

#include <string>

namespace engine {
class Scene;
}

namespace saltmarrow {

class GameEventsListener : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnMissionLoading() {}
    virtual void OnMissionCompleted() {}
    virtual void OnMissionFailed() {}
    virtual void SceneLoaded(const std::string& /*sceneName*/) {}

private:
    void Loading() { OnMissionLoading(); }
    void Completed() { OnMissionCompleted(); }
    void Failed() { OnMissionFailed(); }
    void ActiveSceneChanged(engine::Scene* left, engine::Scene* now);
};

}  // namespace saltmarrow
