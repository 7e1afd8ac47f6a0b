#pragma once
// The SDK's analytics front: gates every event on readiness (set by Init at
// start-up) and the stored enable flag, then hands it to the analytics service.
// A component on the service object; its operations are class-wide.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"
#include "platform/analytics/AnalyticsService.h"
#include "sdk/core/BoolPP.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel::Fire {

struct AnalyticsConsts {
    static constexpr const char* CustomFirstOpenTime = "custom_first_open_time";
};

class Analytics : public engine::Component {
public:
    using Parameter = platform::AnalyticsParameter;

    static constexpr const char* kEnabledKey = "prop_custom_first_open_time";

    inline static bool AnalyticsReady = false;
    /// Analytics has been enabled on this install (also marks the first-open property as sent).
    inline static Core::BoolPP isEnabled{kEnabledKey};

    /// Enables collection, marks analytics ready, sends the first-run user
    /// property once per install, raises OnAnalyticsInitialized.
    static void Init();
    static bool IsEnabled() { return isEnabled.Value() && AnalyticsReady; }
    static void SetIsEnabled(bool enabled) { isEnabled.SetValue(enabled); }

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& parameterName, const char* value) {
        LogEvent(name, parameterName, std::string(value));
    }
    static void LogEvent(const std::string& name, const std::string& parameterName, int32_t value);
    static void LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
    static void LogEvent(const std::string& name, const std::string& parameterName, double value);

    /// With setOnce: sent only the first time on this install ("prop_" + name marks it).
    static void SetUserProperty(const std::string& name, const std::string& value, bool setOnce);
    static void TrySetFirstRun();
    /// Now (UTC) in whole seconds since 1970, halves to even.
    static double CurrentEpochTimeInSeconds();

    /// The service events go to; the started hosted services' when none is set.
    static platform::AnalyticsService* service();
    static void SetService(platform::AnalyticsService* service);
    /// Not ready, caches dropped, as at app start (tests).
    static void ResetForNewRun();

    static void Reflect(engine::TypeBuilder<Analytics>&) {}
};

}  // namespace Ostrel::Fire
