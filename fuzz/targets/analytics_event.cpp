// An analytics event as a game or SDK caller may hand it over: its name on the
// first line, then one parameter a line ("name=text", "name:i=123", "name:d=1.5").
// Whatever the validation accepts must keep within the hosted services' limits.
#include "fuzz/FuzzTarget.h"

#include "platform/analytics/AnalyticsValidation.h"

#include <cstdlib>
#include <string>
#include <vector>

SALTMARROW_FUZZ_TARGET(analytics_event) {
    using platform::AnalyticsLimits;
    std::vector<std::string> lines;
    size_t start = 0;
    // The test is <= so that even an empty input yields one empty line, which keeps lines[0] valid
    // further down. An input ending in a newline yields a last empty line too: "a\n" becomes "a"
    // and "".
    while (start <= input.size()) {
        const size_t end = input.find('\n', start);
        lines.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<platform::AnalyticsParameter> parameters;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t eq = line.find('=');
        // Without an equals sign, eq is npos, so the whole line becomes the name and the value
        // stays empty.
        std::string name = line.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        // The size test keeps a name that is just ":i" as a text parameter instead of cutting it
        // down to nothing. "n:i=12x" becomes n with 12, because strtoll stops at the first
        // character it can't use, and text without digits gives 0.
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ":i") == 0)
            parameters.emplace_back(name.substr(0, name.size() - 2), static_cast<int64_t>(std::strtoll(value.c_str(), nullptr, 10)));
        else if (name.size() > 2 && name.compare(name.size() - 2, 2, ":d") == 0)
            parameters.emplace_back(name.substr(0, name.size() - 2), std::strtod(value.c_str(), nullptr));
        else
            parameters.emplace_back(std::move(name), value);
    }
    std::string error;
    if (platform::ValidateEvent(lines[0], parameters, error)) {
        if (lines[0].empty() || platform::Utf8Length(lines[0]) > AnalyticsLimits::kMaxEventNameLength ||
            parameters.size() > AnalyticsLimits::kMaxParameters)
            saltmarrow::fuzz::Fail("an event outside the limits was accepted");
        for (const auto& p : parameters) {
            if (p.name.empty() || platform::Utf8Length(p.name) > AnalyticsLimits::kMaxParameterNameLength)
                saltmarrow::fuzz::Fail("a parameter name outside the limits was accepted");
            if (const auto* text = std::get_if<std::string>(&p.value);
                text && platform::Utf8Length(*text) > AnalyticsLimits::kMaxStringValueLength)
                saltmarrow::fuzz::Fail("a parameter value outside the limits was accepted");
        }
    } else if (error.empty()) {
        saltmarrow::fuzz::Fail("a refused event has no reason");
    }
    // Cleared so that a reason left by the event check can't stand in for one the user property
    // check failed to give.
    error.clear();
    const std::string value = lines.size() > 1 ? lines[1] : "";
    if (!platform::ValidateUserProperty(lines[0], value, error) && error.empty())
        saltmarrow::fuzz::Fail("a refused user property has no reason");
}
