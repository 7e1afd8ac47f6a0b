/*
 * Turns the text of one remote value into a bool, an integer or a floating-point number on
 * request; nothing is cached, so each call parses again. The conversions first drop surrounding
 * blanks through one shared helper. The number readers take the whole remaining text or throw,
 * while the boolean reader turns unknown words into false.
 */
#include "platform/remoteconfig/ConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace platform {
namespace {

// The result points into the caller's characters and must not outlive them. The casts are needed
// because std::isspace is undefined for negative char values.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

const char* ToString(ValueSource source) {
    switch (source) {
    case ValueSource::StaticValue: return "static";
    case ValueSource::RemoteValue: return "remote";
    case ValueSource::DefaultValue: return "default";
    }
    return "?";
}

bool ConfigValue::BooleanValue() const {
    std::string lower(Trimmed(text));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on";
}

int64_t ConfigValue::LongValue() const {
    std::string_view digits = Trimmed(text);
    // std::from_chars accepts no leading '+', so "+5" has to lose it first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Tested before the shape check, so "9223372036854775808", one above the int64_t maximum, is
    // reported as out of range rather than as no integer.
    if (error == std::errc::result_out_of_range) throw std::out_of_range("remote value out of range: \"" + text + "\"");
    // "12abc" stops at 'a' and "1.5" at the point, so both are refused instead of giving 12 or 1.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("remote value is not an integer: \"" + text + "\"");
    return value;
}

std::optional<int64_t> ConfigValue::TryLongValue() const {
    try {
        return LongValue();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

double ConfigValue::DoubleValue() const {
    std::string_view digits = Trimmed(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // std::from_chars also reads "inf" and "nan", hence the isfinite test. "1e400" comes back as a
    // range error and throws here too.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        throw std::invalid_argument("remote value is not a number: \"" + text + "\"");
    return value;
}

}  // namespace platform
