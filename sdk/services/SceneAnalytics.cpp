/*
 * Turns scene changes or level events into level start and level end analytics events. Enable
 * subscribes the handlers that the settings' hook type calls for. Each handler first calls
 * Disable, so switching autoLogScene off takes effect at the next event, which unsubscribes the
 * handlers and is not logged. In the scene-change mode currentStartedScene remembers the running
 * scene so that the next change can log its end; the other modes take the level name from the
 * event's arguments.
 */
#include "sdk/services/SceneAnalytics.h"

#include "engine/core/Scene.h"
#include "platform/analytics/AnalyticsService.h"
#include "sdk/core/EventArgs.h"
#include "sdk/core/EventSystem.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/AnalyticsSettings.h"

#include <algorithm>

namespace Ostrel::Fire {
namespace {

using Core::EventSystem;
using Core::OstrelEvent;

// Returns a share of the block, which keeps it alive for the caller even if instance is replaced
// meanwhile.
std::shared_ptr<AnalyticsSettings> Settings() { return AnalyticsSettings::instance; }

}  // namespace

// Does not look at autoLogScene: with it off the listeners are still added, and the first event
// removes them again.
void SceneAnalytics::Enable() {
    auto settings = Settings();
    if (!settings) return;
    switch (settings->autoLogSceneEventHookType) {
    case EventHookType::Auto:
        EventSystem::RegisterEventListener(OstrelEvent::OnSceneChanged, &SceneAnalytics::OnSceneChanged);
        break;
    case EventHookType::OstrelEventLevelStartEnd:
        EventSystem::RegisterEventListener(OstrelEvent::OnLevelStart, &SceneAnalytics::OnLevelStart);
        EventSystem::RegisterEventListener(OstrelEvent::OnLevelEnd, &SceneAnalytics::OnLevelEnd);
        break;
    case EventHookType::Custom:
        EventSystem::RegisterEventListener(settings->autoLogSceneEventCustomStart, &SceneAnalytics::OnLevelStart);
        EventSystem::RegisterEventListener(settings->autoLogSceneEventCustomEnd, &SceneAnalytics::OnLevelEnd);
        break;
    }
}

bool SceneAnalytics::Disable() {
    auto settings = Settings();
    if (!settings || settings->autoLogScene) return false;
    // The hook type and the custom event names are read again here, so they must still be what
    // they were in Enable for the same listeners to be removed.
    switch (settings->autoLogSceneEventHookType) {
    case EventHookType::Auto:
        EventSystem::UnRegisterEventListener(OstrelEvent::OnSceneChanged, &SceneAnalytics::OnSceneChanged);
        break;
    case EventHookType::OstrelEventLevelStartEnd:
        EventSystem::UnRegisterEventListener(OstrelEvent::OnLevelStart, &SceneAnalytics::OnLevelStart);
        EventSystem::UnRegisterEventListener(OstrelEvent::OnLevelEnd, &SceneAnalytics::OnLevelEnd);
        break;
    case EventHookType::Custom:
        EventSystem::UnRegisterEventListener(settings->autoLogSceneEventCustomStart, &SceneAnalytics::OnLevelStart);
        EventSystem::UnRegisterEventListener(settings->autoLogSceneEventCustomEnd, &SceneAnalytics::OnLevelEnd);
        break;
    }
    return true;
}

void SceneAnalytics::OnSceneChanged(const Core::EventArgs* args) {
    if (Disable()) return;
    const auto* changed = Core::EventArgsAs<Core::OnSceneChangedEventArgs>(args);
    // Without a next scene nothing is logged and currentStartedScene stays, so the running scene's
    // end is logged at a later change.
    if (!changed || !changed->nextScene) return;
    const std::string name = changed->nextScene->name();
    const auto settings = Settings();
    const auto& blackList = settings->autoLogSceneBlackList;
    // A blacklisted scene ends the running one but starts none. Going from Level1 to a listed Menu
    // and on to Level2 logs the end of Level1, nothing for Menu, then the start of Level2.
    if (std::find(blackList.begin(), blackList.end(), name) != blackList.end()) {
        if (!currentStartedScene.empty()) {
            LogEnd(currentStartedScene, levelComplete);
            currentStartedScene.clear();
        }
        return;
    }
    // The old scene's end goes out before the new one's start. A scene change carries no result,
    // so success comes from levelComplete, which is true unless other code sets it.
    if (!currentStartedScene.empty()) LogEnd(currentStartedScene, levelComplete);
    LogStart(name);
    currentStartedScene = name;
}

void SceneAnalytics::OnLevelStart(const Core::EventArgs* args) {
    if (Disable()) return;
    // An event whose arguments do not convert to the level type logs nothing, which matters for
    // custom event names.
    if (const auto* start = Core::EventArgsAs<Core::OnLevelStartEventArgs>(args)) LogStart(start->levelName);
}

void SceneAnalytics::OnLevelEnd(const Core::EventArgs* args) {
    if (Disable()) return;
    if (const auto* end = Core::EventArgsAs<Core::OnLevelEndEventArgs>(args)) LogEnd(end->levelName, end->success);
}

// Level events go straight to the service, whatever the analytics enable flag says.
void SceneAnalytics::LogStart(const std::string& name) {
    auto settings = Settings();
    // A switch apart from autoLogScene: with scene off the handlers stay subscribed and
    // currentStartedScene still follows the changes, but nothing is sent.
    if (!settings || !settings->scene) return;
    if (platform::AnalyticsService* s = Analytics::service())
        s->LogEvent(platform::AnalyticsNames::EventLevelStart, platform::AnalyticsNames::ParameterLevelName, name);
}

// Success is sent as the integer 1 or 0.
void SceneAnalytics::LogEnd(const std::string& name, bool success) {
    auto settings = Settings();
    if (!settings || !settings->scene) return;
    if (platform::AnalyticsService* s = Analytics::service())
        s->LogEvent(platform::AnalyticsNames::EventLevelEnd,
                    {{platform::AnalyticsNames::ParameterLevelName, name},
                     {platform::AnalyticsNames::ParameterSuccess, int64_t{success ? 1 : 0}}});
}

// Resets the static state only; listeners that were added stay subscribed.
void SceneAnalytics::ResetForTests() {
    levelComplete = true;
    currentStartedScene.clear();
}

}  // namespace Ostrel::Fire
