/*
 * Init registers one listener for the remote-configuration event; OnFetch removes it and enables
 * the loggers that the settings ask for.
 */
#include "sdk/services/AutoAnalytics.h"

#include "sdk/core/EventSystem.h"
#include "sdk/services/AdvertisingAnalytics.h"
#include "sdk/services/AnalyticsSettings.h"
#include "sdk/services/DeviceAnalytics.h"
#include "sdk/services/SceneAnalytics.h"

namespace Ostrel::Fire {
namespace {
bool g_initialized = false;
}

void AutoAnalytics::Init() {
    // The flag stays set after OnFetch has unregistered, so a later Init does not start listening
    // again.
    if (g_initialized) return;
    g_initialized = true;
    Core::EventSystem::RegisterEventListener(Core::OstrelEvent::OnRemoteConfigFechComplete, &AutoAnalytics::OnFetch);
}

void AutoAnalytics::OnFetch(const Core::EventArgs*) {
    // Removed before the settings are looked at, so the first result uses up the listener even
    // when there are no settings.
    Core::EventSystem::UnRegisterEventListener(Core::OstrelEvent::OnRemoteConfigFechComplete, &AutoAnalytics::OnFetch);
    const auto settings = AnalyticsSettings::instance;
    if (!settings) return;
    if (settings->device) DeviceAnalytics::Enable();
    // Both flags are needed: with the defaults, scene true and autoLogScene false, scene logging
    // stays off.
    if (settings->scene && settings->autoLogScene) SceneAnalytics::Enable();
    if (settings->advertising) AdvertisingAnalytics::Enable();
}

void AutoAnalytics::ResetForTests() {
    Core::EventSystem::UnRegisterEventListener(Core::OstrelEvent::OnRemoteConfigFechComplete, &AutoAnalytics::OnFetch);
    g_initialized = false;
}

}  // namespace Ostrel::Fire
