#pragma once
// Calendar times as the SDK stores them: 100-nanosecond ticks since
// 0001-01-01 00:00:00 plus a kind (unspecified, UTC or local). The packed
// 64-bit "binary date" (ticks in bits 0-61, kind in bits 62-63) is the text
// format of the stored open and pause times.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ostrel::Core::Utilities {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

/// A length of time in ticks.
struct TimeSpan {
    int64_t ticks = 0;

    static constexpr TimeSpan MinValue() { return {INT64_MIN}; }
    static constexpr TimeSpan FromSeconds(int64_t seconds) { return {seconds * 10'000'000}; }
    double TotalSeconds() const { return static_cast<double>(ticks) / 1e7; }
    auto operator<=>(const TimeSpan&) const = default;
};

class DateTime {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00
    static constexpr int64_t kUtcKindBit = int64_t{1} << 62;

    /// The smallest representable time (0001-01-01, unspecified kind).
    constexpr DateTime() = default;
    /// Ticks are clamped into the representable range.
    constexpr DateTime(int64_t ticks, DateTimeKind kind)
        : m_ticks(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks)), m_kind(kind) {}

    static constexpr DateTime MinValue() { return {}; }
    static constexpr DateTime MaxValue() { return {kMaxTicks, DateTimeKind::Unspecified}; }
    static constexpr DateTime UnixEpoch() { return {kUnixEpochTicks, DateTimeKind::Utc}; }
    static DateTime UtcNow();
    /// The device's local clock.
    static DateTime Now();

    int64_t Ticks() const { return m_ticks; }
    DateTimeKind Kind() const { return m_kind; }

    /// Local and unspecified times are taken as local time of this device.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    /// Packed binary date: UTC = ticks | bit 62; local = UTC ticks | bit 63;
    /// unspecified = ticks.
    int64_t ToBinary() const;
    /// Inverse of ToBinary, giving a time of the stored kind; empty when the
    /// value holds no valid time.
    static std::optional<DateTime> FromBinary(int64_t data);
    /// Decimal text of a binary date (surrounding white space allowed).
    static std::optional<DateTime> ParseBinaryText(std::string_view text);

    DateTime AddTicks(int64_t ticks) const { return {SaturatingAdd(m_ticks, ticks), m_kind}; }
    /// Tick for tick, whatever the kinds.
    TimeSpan operator-(const DateTime& other) const { return {m_ticks - other.m_ticks}; }
    /// Times compare by ticks only.
    bool operator==(const DateTime& other) const { return m_ticks == other.m_ticks; }
    auto operator<=>(const DateTime& other) const { return m_ticks <=> other.m_ticks; }

    /// "2024-03-01 12:00:00.0000000Z" style text for logs.
    std::string ToString() const;

private:
    static constexpr int64_t SaturatingAdd(int64_t a, int64_t b) {
        if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
        if (b < 0 && a < INT64_MIN - b) return INT64_MIN;
        return a + b;
    }

    int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

}  // namespace Ostrel::Core::Utilities
