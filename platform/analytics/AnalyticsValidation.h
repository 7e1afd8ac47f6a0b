#pragma once
// The limits hosted analytics services apply. Anything outside them is refused
// whole rather than trimmed, so no event is ever sent half-formed.
#include "platform/analytics/AnalyticsService.h"

#include <string>
#include <vector>

namespace platform {

struct AnalyticsLimits {
    static constexpr size_t kMaxEventNameLength = 40;
    static constexpr size_t kMaxParameterNameLength = 40;
    static constexpr size_t kMaxParameters = 25;
    static constexpr size_t kMaxStringValueLength = 100;
    static constexpr size_t kMaxUserPropertyNameLength = 24;
    static constexpr size_t kMaxUserPropertyValueLength = 36;
};

/// True when valid; otherwise `error` says what is wrong.
bool ValidateEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters, std::string& error);
bool ValidateUserProperty(const std::string& name, const std::string& value, std::string& error);

/// Length in characters of UTF-8 text (bytes of a broken sequence count one each).
size_t Utf8Length(const std::string& text);

}  // namespace platform
