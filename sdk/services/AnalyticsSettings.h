#pragma once
// The SDK's analytics switches: which automatic loggers run, and how scene
// logging hears about scenes. Key "AnalyticsSettings".
#include "sdk/services/RemoteSettingsBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Fire {

/// Which events drive scene logging. Stored as its number, as the remote values carry it.
enum class EventHookType : int32_t { Auto = 0, OstrelEventLevelStartEnd = 1, Custom = 2 };

class AnalyticsSettings : public RemoteSettings<AnalyticsSettings> {
public:
    inline static std::shared_ptr<AnalyticsSettings> instance;

    bool device = true;
    bool scene = true;
    bool autoLogScene = false;
    EventHookType autoLogSceneEventHookType = EventHookType::Auto;
    std::string autoLogSceneEventCustomStart = "CustomLogSceneEventStart";
    std::string autoLogSceneEventCustomEnd = "CustomLogSceneEventEnd";
    std::vector<std::string> autoLogSceneEventCustomParams;
    std::vector<std::string> autoLogSceneBlackList;
    std::string autoLogScenePrefix = "SceneLoad_";
    std::string autoLogSceneParametersEventName = "SceneLoad";
    std::string autoLogSceneParametersParameterName = "Scene";
    bool advertising = true;

    void Init() override;
    void Setup() override;
    std::string ClassName() const override { return "AnalyticsSettings"; }

    static void Reflect(engine::TypeBuilder<AnalyticsSettings>& t);
};

}  // namespace Ostrel::Fire
