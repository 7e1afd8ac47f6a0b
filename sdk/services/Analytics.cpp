/*
 * The LogEvent overloads wrap their arguments into one parameter list and pass through Send, which
 * drops the event, without queuing it, unless analytics is enabled, ready and has a service. Init
 * sets the ready flag and the first-run flag before it raises OnAnalyticsInitialized, so listeners
 * of that event already pass the gate. User properties take their own path to the same service.
 */
#include "sdk/services/Analytics.h"

#include "engine/storage/PlayerPrefs.h"
#include "platform/remoteconfig/HostedServices.h"
#include "sdk/core/EventSystem.h"
#include "sdk/services/FirebaseBase.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace Ostrel::Fire {
namespace {

std::atomic<platform::AnalyticsService*> g_service{nullptr};

void Send(const std::string& name, const std::vector<platform::AnalyticsParameter>& parameters) {
    if (!Analytics::IsEnabled()) return;
    if (platform::AnalyticsService* s = Analytics::service()) s->LogEvent(name, parameters);
}

}  // namespace

// A service given to SetService wins; null there means falling back to the hosted services, which
// are used only while they are still alive. Callers must expect null.
platform::AnalyticsService* Analytics::service() {
    if (platform::AnalyticsService* s = g_service.load()) return s;
    platform::HostedServices* app = FirebaseBase::app;
    return app && platform::HostedServices::IsAlive(app) ? &app->analytics() : nullptr;
}

void Analytics::SetService(platform::AnalyticsService* service) { g_service.store(service); }

void Analytics::Init() {
    if (platform::AnalyticsService* s = service()) s->SetAnalyticsCollectionEnabled(true);
    AnalyticsReady = true;
    TrySetFirstRun();
    Core::EventSystem::CallEvent(Core::OstrelEvent::OnAnalyticsInitialized);
}

// The enable flag doubles as the first-run marker, and its key equals the one SetUserProperty
// would build for this property: "prop_" + "custom_first_open_time". It is set before the send, so
// the property is tried once, whether or not a service exists.
void Analytics::TrySetFirstRun() {
    if (isEnabled.Value()) return;
    isEnabled.SetValue(true);
    const auto seconds = static_cast<int64_t>(CurrentEpochTimeInSeconds());
    if (platform::AnalyticsService* s = service()) s->SetUserProperty(AnalyticsConsts::CustomFirstOpenTime, std::to_string(seconds));
}

double Analytics::CurrentEpochTimeInSeconds() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    // For example, 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(seconds);  // the default rounding mode sends halves to even
}

void Analytics::LogEvent(const std::string& name) { Send(name, {}); }

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) { Send(name, parameters); }

void Analytics::LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
    Send(name, {Parameter(parameterName, value)});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameterName, int32_t value) {
    // Widened so that 32-bit and 64-bit values reach the service as the same parameter type.
    Send(name, {Parameter(parameterName, static_cast<int64_t>(value))});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameterName, int64_t value) {
    Send(name, {Parameter(parameterName, value)});
}

void Analytics::LogEvent(const std::string& name, const std::string& parameterName, double value) {
    Send(name, {Parameter(parameterName, value)});
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value, bool setOnce) {
    if (!IsEnabled()) return;
    if (setOnce) {
        // For "level" the marker is "prop_level". It is saved before the send, so a later call
        // with setOnce returns early; a call without setOnce neither checks nor writes it.
        const std::string marker = "prop_" + name;
        if (engine::PlayerPrefs::HasKey(marker)) return;
        engine::PlayerPrefs::SetInt(marker, 1);
        engine::PlayerPrefs::Save();
    }
    if (platform::AnalyticsService* s = service()) s->SetUserProperty(name, value);
}

void Analytics::ResetForNewRun() {
    AnalyticsReady = false;
    isEnabled = Core::BoolPP(kEnabledKey);
}

}  // namespace Ostrel::Fire
