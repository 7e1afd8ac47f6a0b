/*
 * Converts tick counts between UTC, local time, the packed binary date and log text. Every
 * conversion to or from local time asks LocalOffsetTicksAt for the offset at a UTC instant.
 * ToBinary and FromBinary must agree on the kind bits and on how negative UTC ticks are wrapped.
 */
#include "sdk/core/DateTime.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace Ostrel::Core::Utilities {

namespace {

constexpr int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFF;
constexpr int64_t kLocalKindBit = INT64_MIN;  // bit 63
// One past the largest value the mask can hold, and well above kMaxTicks, which leaves room at the
// top for wrapped negatives.
constexpr int64_t kTicksCeiling = int64_t{1} << 62;
constexpr int64_t kTicksPerDay = 864'000'000'000;

// Offset of the device's local time from UTC at the UTC instant `utcTicks`.
int64_t LocalOffsetTicksAt(int64_t utcTicks) {
    const int64_t seconds = (utcTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // If the C library cannot convert the time, the offset is 0 and local time equals UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * DateTime::kTicksPerSecond;
}

}  // namespace

DateTime DateTime::UtcNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return {kUnixEpochTicks + ticks, DateTimeKind::Utc};
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::ToUniversalTime() const {
    if (m_kind == DateTimeKind::Utc) return *this;
    // The offset depends on the instant; look it up at the first guess and again
    // at the corrected instant so a daylight-saving edge settles.
    int64_t utc = m_ticks - LocalOffsetTicksAt(m_ticks);
    utc = m_ticks - LocalOffsetTicksAt(utc);
    return {utc, DateTimeKind::Utc};
}

// Unspecified ticks are read as UTC here, whereas ToUniversalTime reads them as local.
DateTime DateTime::ToLocalTime() const {
    if (m_kind == DateTimeKind::Local) return *this;
    return {SaturatingAdd(m_ticks, LocalOffsetTicksAt(m_ticks)), DateTimeKind::Local};
}

int64_t DateTime::ToBinary() const {
    switch (m_kind) {
        case DateTimeKind::Utc:
            return m_ticks | kUtcKindBit;
        case DateTimeKind::Local: {
            // Stored as the UTC instant; a negative result wraps below the ceiling.
            int64_t ticks = m_ticks - LocalOffsetTicksAt(ToUniversalTime().m_ticks);
            // At an offset of +2 hours, 01:00 on the first day gives -1 hour, stored as the
            // ceiling minus 36,000,000,000 ticks, which keeps the kind bits clear.
            // ToUniversalTime's own ticks are clamped at 0 and would lose this.
            if (ticks < 0) ticks += kTicksCeiling;
            return ticks | kLocalKindBit;
        }
        case DateTimeKind::Unspecified:
            break;
    }
    return m_ticks;
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
    if ((data & kLocalKindBit) != 0) {
        int64_t utc = data & kTicksMask;
        // Valid ticks end far below the last day under the ceiling, so a value there can only be a
        // wrapped negative. The -1 hour above comes back and, with +2 hours added, gives 01:00
        // again.
        if (utc > kTicksCeiling - kTicksPerDay) utc -= kTicksCeiling;  // undo the wrap of ToBinary
        const int64_t local = utc + LocalOffsetTicksAt(utc);
        // Tested here because the constructor would silently clamp the value instead of rejecting
        // it.
        if (local < 0 || local > kMaxTicks) return std::nullopt;
        return DateTime(local, DateTimeKind::Local);
    }
    const int64_t ticks = data & kTicksMask;
    if (ticks > kMaxTicks) return std::nullopt;
    const bool utc = (data & kUtcKindBit) != 0;
    return DateTime(ticks, utc ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

std::optional<DateTime> DateTime::ParseBinaryText(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus. Local dates have bit 63 set, so their text
    // is negative.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t data = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, data);
    // The number must fit 64 bits and use up the whole text; "12x" is refused.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return FromBinary(data);
}

std::string DateTime::ToString() const {
    // Days since 0001-01-01 to a proleptic Gregorian date.
    const int64_t days = m_ticks / kTicksPerDay;
    const int64_t rest = m_ticks % kTicksPerDay;
    // Shift to 0000-03-01 based civil-from-days (H. Hinnant's algorithm).
    const int64_t z = days + 306;  // 0001-01-01 is 306 days after 0000-03-01
    // 146097 is the number of days in 400 Gregorian years. Years start in March here, so a leap
    // day falls at the end of its year.
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t year = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // For tick 0, z and doy are 306, mp is 10, day is 1 and month is 1; the year then steps from 0
    // to 1, giving 0001-01-01.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    const int64_t seconds = rest / kTicksPerSecond;
    const int64_t fraction = rest % kTicksPerSecond;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld.%07lld%s",
                  static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(fraction),
                  m_kind == DateTimeKind::Utc ? "Z" : "");
    return buffer;
}

}  // namespace Ostrel::Core::Utilities
