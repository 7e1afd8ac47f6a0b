#pragma once
// The analytics service as the game sees it: collection switch, events with
// no, one or many typed parameters, user properties, and the predefined names
// hosted analytics services offer.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct AnalyticsParameter {
    using Value = std::variant<std::string, int64_t, double>;

    AnalyticsParameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value) : name(std::move(name)), value(std::string(value)) {}
    AnalyticsParameter(std::string name, int64_t value) : name(std::move(name)), value(value) {}
    AnalyticsParameter(std::string name, int value) : name(std::move(name)), value(static_cast<int64_t>(value)) {}
    AnalyticsParameter(std::string name, long long value) : name(std::move(name)), value(static_cast<int64_t>(value)) {}
    AnalyticsParameter(std::string name, double value) : name(std::move(name)), value(value) {}

    std::string name;
    Value value;
};

/// Predefined event and parameter names.
namespace AnalyticsNames {
inline constexpr const char* EventLevelStart = "level_start";
inline constexpr const char* EventLevelEnd = "level_end";
inline constexpr const char* EventEarnVirtualCurrency = "earn_virtual_currency";
inline constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr const char* ParameterLevelName = "level_name";
inline constexpr const char* ParameterSuccess = "success";
inline constexpr const char* ParameterVirtualCurrencyName = "virtual_currency_name";
inline constexpr const char* ParameterCurrency = "currency";
inline constexpr const char* ParameterValue = "value";
}  // namespace AnalyticsNames

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual bool collectionEnabled() const = 0;

    /// Records the event; false when it was dropped (collection off) or
    /// rejected as invalid (with a warning in the log). Never blocks on disk
    /// or network.
    virtual bool LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    bool LogEvent(const std::string& name) { return LogEvent(name, std::vector<AnalyticsParameter>{}); }
    bool LogEvent(const std::string& name, const AnalyticsParameter& parameter) {
        return LogEvent(name, std::vector<AnalyticsParameter>{parameter});
    }
    bool LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
        return LogEvent(name, AnalyticsParameter(parameterName, value));
    }
    bool LogEvent(const std::string& name, const std::string& parameterName, const char* value) {
        return LogEvent(name, AnalyticsParameter(parameterName, value));
    }
    bool LogEvent(const std::string& name, const std::string& parameterName, int64_t value) {
        return LogEvent(name, AnalyticsParameter(parameterName, value));
    }
    bool LogEvent(const std::string& name, const std::string& parameterName, int value) {
        return LogEvent(name, AnalyticsParameter(parameterName, value));
    }
    bool LogEvent(const std::string& name, const std::string& parameterName, double value) {
        return LogEvent(name, AnalyticsParameter(parameterName, value));
    }

    /// An empty value clears the property.
    virtual bool SetUserProperty(const std::string& name, const std::string& value) = 0;

    /// True when analytics can be used at all; a store that cannot be opened yet
    /// is not a reason (events wait in memory until it can).
    virtual bool CheckAvailable(std::string* why) const = 0;
};

}  // namespace platform
