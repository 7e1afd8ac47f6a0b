#pragma once
// One remote-configuration value: its text and where it came from.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// Numbering as the service reports it.
enum class ValueSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };

const char* ToString(ValueSource source);

struct ConfigValue {
    std::string text;  // the empty text when no value exists anywhere
    ValueSource source = ValueSource::StaticValue;

    const std::string& StringValue() const { return text; }
    /// "1", "true", "t", "yes", "y", "on" (any case) are true; everything else false.
    bool BooleanValue() const;
    /// Decimal integer text (surrounding blanks allowed). Throws std::invalid_argument
    /// when the text is not one (the empty text included), std::out_of_range on overflow.
    int64_t LongValue() const;
    /// Same, without throwing.
    std::optional<int64_t> TryLongValue() const;
    /// Throws std::invalid_argument when the text is not a number.
    double DoubleValue() const;
};

}  // namespace platform
