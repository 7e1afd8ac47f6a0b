/*
 * Publishes the settings object through the static instance, which AutoAnalytics::OnFetch reads to
 * choose the loggers. Init and Setup both assign it, and until one of them has run it is null, so
 * readers have to check it.
 */
#include "sdk/services/AnalyticsSettings.h"

namespace Ostrel::Fire {

void AnalyticsSettings::Init() { instance = Self<AnalyticsSettings>(); }

// The base step runs first, and instance is assigned only once it has returned.
void AnalyticsSettings::Setup() {
    RemoteSettingsBase::Setup();
    instance = Self<AnalyticsSettings>();
}

void AnalyticsSettings::Reflect(engine::TypeBuilder<AnalyticsSettings>& t) {
    t.Field("device", &AnalyticsSettings::device);
    t.Field("scene", &AnalyticsSettings::scene);
    t.Field("autoLogScene", &AnalyticsSettings::autoLogScene);
    // The hook type is carried as its number, so 0, 1 and 2 must keep their meaning for values
    // already stored or served.
    t.Field("autoLogSceneEventHookType", &AnalyticsSettings::autoLogSceneEventHookType);
    t.Field("autoLogSceneEventCustomStart", &AnalyticsSettings::autoLogSceneEventCustomStart);
    t.Field("autoLogSceneEventCustomEnd", &AnalyticsSettings::autoLogSceneEventCustomEnd);
    t.Field("autoLogSceneEventCustomParams", &AnalyticsSettings::autoLogSceneEventCustomParams);
    t.Field("autoLogSceneBlackList", &AnalyticsSettings::autoLogSceneBlackList);
    t.Field("autoLogScenePrefix", &AnalyticsSettings::autoLogScenePrefix);
    t.Field("autoLogSceneParametersEventName", &AnalyticsSettings::autoLogSceneParametersEventName);
    t.Field("autoLogSceneParametersParameterName", &AnalyticsSettings::autoLogSceneParametersParameterName);
    t.Field("advertising", &AnalyticsSettings::advertising);
}

}  // namespace Ostrel::Fire
