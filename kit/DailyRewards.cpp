/*
 * Decides which day's reward can be claimed from the time of the last claim, and keeps that time
 * as UTC text in PlayerPrefs. Start restores the debug offset and calls CheckRewards, which
 * reloads the stored values and sets availableReward; 0 means nothing to claim. FinishClaim stamps
 * the current time and checks again. All comparisons go through Now, so the replaceable clock and
 * debugTime affect claiming and countdown alike.
 */
#include "kit/DailyRewards.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kit {

using namespace std::chrono;

namespace {
// While this is empty, Now uses the system clock.
std::function<DailyRewards::Clock::time_point()>& ClockFunction() {
    static std::function<DailyRewards::Clock::time_point()> f;
    return f;
}
using Ticks = duration<long long, std::ratio<1, 10000000>>;  // 100 ns, the seven digits

// The clock counts nanoseconds in 64 bits: it ends in the year 2262. Times past
// either end cannot be held, so they are refused (stored text) or clamped (offsets).
constexpr double kClockLimitSeconds =
    static_cast<double>(duration_cast<seconds>(DailyRewards::Clock::duration::max()).count()) - 1.0;
}  // namespace

void DailyReward::Reflect(engine::TypeBuilder<DailyReward>& t) {
    t.Field("unit", &DailyReward::unit);
    t.Field("reward", &DailyReward::reward);
    t.Field("sprite", &DailyReward::sprite);
}

void DailyRewards::SetClock(std::function<Clock::time_point()> clock) { ClockFunction() = std::move(clock); }

DailyRewards::Clock::time_point DailyRewards::Now() const {
    const Clock::time_point base = ClockFunction() ? ClockFunction()() : Clock::now();
    // debugTime is an offset in seconds; a NaN or infinite one is ignored.
    if (!std::isfinite(debugTime)) return base;
    const double baseSeconds = duration<double>(base.time_since_epoch()).count();
    // A second inside either end, so the clamped time still reads back from its text.
    const double target = std::clamp(baseSeconds + debugTime, 1.0 - kClockLimitSeconds, kClockLimitSeconds - 1.0);
    return Clock::time_point(duration_cast<Clock::duration>(duration<double>(target)));
}

std::string DailyRewards::FormatTime(Clock::time_point t) {
    const auto ticks = duration_cast<Ticks>(t.time_since_epoch()).count();
    long long seconds = ticks / 10000000;
    long long fraction = ticks % 10000000;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. One second
    // is borrowed: -1 tick becomes second -1 with fraction 9999999, printed as 23:59:59.9999999 on
    // 31 December 1969.
    if (fraction < 0) {
        fraction += 10000000;
        --seconds;
    }
    const std::time_t tt = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, fraction);
    return buf;
}

// Reads what FormatTime writes, and also text with a shorter or longer fraction, a numeric offset
// or no zone at all, which is taken as UTC. On failure `out` is left unchanged.
bool DailyRewards::ParseTime(const std::string& text, Clock::time_point& out) {
    int y, mo, d, h, mi, s, used = 0;
    // %n is not counted in the result of 6. It must report 19 characters, which turns away short
    // fields such as a one-digit month.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 || used != 19)
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
    size_t i = 19;
    long long fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Digits past the seventh are read but dropped.
            if (digits < 7) fraction = fraction * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0) return false;
        // Pads to seven digits: ".5" gives 5, then 5000000 ticks, which is half a second.
        for (; digits < 7; ++digits) fraction *= 10;
    }
    long long offsetSeconds = 0;
    if (i < text.size()) {
        if (text[i] == 'Z' && i + 1 == text.size()) {
            ++i;
        } else if ((text[i] == '+' || text[i] == '-') && text.size() == i + 6 && text[i + 3] == ':') {
            int oh = 0, om = 0;
            if (std::sscanf(text.c_str() + i + 1, "%2d:%2d", &oh, &om) != 2) return false;
            // Local time is ahead of UTC for a plus sign, so the offset is subtracted below:
            // 12:00+02:00 becomes 10:00 UTC.
            offsetSeconds = (oh * 3600LL + om * 60LL) * (text[i] == '+' ? 1 : -1);
            i = text.size();
        } else {
            return false;
        }
    }
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, whatever the machine's time zone, and carries a second of 60
    // into the next minute.
    const long long seconds = static_cast<long long>(timegm(&tm)) - offsetSeconds;
    // Checked before the multiplication, so neither the ticks nor the clock value can overflow.
    // The limit's spare second leaves room for the fraction.
    if (std::abs(static_cast<double>(seconds)) > kClockLimitSeconds) return false;
    out = Clock::time_point(duration_cast<Clock::duration>(Ticks(seconds * 10000000LL + fraction)));
    return true;
}

// Days count from 1. The pointer leads into `rewards` and becomes invalid when that vector
// reallocates.
const DailyReward* DailyRewards::RewardOfDay(int day) const {
    return day >= 1 && day <= static_cast<int>(rewards.size()) ? &rewards[day - 1] : nullptr;
}

void DailyRewards::Start() {
    if (m_initialized) return;
    m_initialized = true;
    // The offset has to be in place before CheckRewards, which compares against Now. Text that is
    // not entirely a finite number leaves the configured value alone.
    const std::string storedDebug = engine::PlayerPrefs::GetString(debugTimeKey(), "");
    if (!storedDebug.empty()) {
        char* end = nullptr;
        const double v = std::strtod(storedDebug.c_str(), &end);
        if (end && *end == '\0' && std::isfinite(v)) debugTime = v;
    }
    CheckRewards();
    onInitialize.Invoke();
}

// Reloads both stored values, so changes made only to the fields are lost here.
void DailyRewards::CheckRewards() {
    lastRewardTime = engine::PlayerPrefs::GetString(lastRewardTimeKey(), "");
    lastReward = engine::PlayerPrefs::GetInt(lastRewardKey(), 0);
    availableReward = 0;
    if (rewards.empty()) return;
    Clock::time_point last;
    if (lastRewardTime.empty() || !ParseTime(lastRewardTime, last)) {
        if (!lastRewardTime.empty())
            engine::Debug::LogWarning("Daily rewards: stored time '", lastRewardTime, "' is unreadable; starting at day 1");
        lastReward = 0;
        availableReward = 1;
        return;
    }
    const double hours = duration<double>(Now() - last).count() / 3600.0;
    if (hours < 0) return;  // the clock went back: wait until it has caught up again
    // Tested before the minimum wait, so a broken streak goes back to day 1. With settings of 24
    // and 48 hours and day 2 claimed last, 30 hours offers day 3, 50 hours day 1, and 10 hours
    // nothing.
    if (hours >= hoursToResetStreak) {
        lastReward = 0;
        availableReward = 1;
        return;
    }
    if (hours < hoursBetweenRewards) return;
    int next = lastReward + 1;
    const int days = static_cast<int>(rewards.size());
    // Past the last day the list either starts over or keeps offering its final reward: with 7
    // rewards, day 8 becomes 1 or 7.
    if (next > days) next = loopRewards ? 1 : days;
    // Catches a stored day below 0.
    if (next < 1) next = 1;
    availableReward = next;
}

// Does not write the day number. The closing CheckRewards reads it from the store, so it must be
// stored before this call.
void DailyRewards::FinishClaim() {
    lastRewardTime = FormatTime(Now());
    engine::PlayerPrefs::SetString(lastRewardTimeKey(), lastRewardTime);
    char buf[64];
    // The claim time includes the debug offset, so both are saved together; otherwise a restart
    // without the offset could put the last claim in the future. 17 significant digits bring the
    // same double back.
    std::snprintf(buf, sizeof buf, "%.17g", debugTime);
    engine::PlayerPrefs::SetString(debugTimeKey(), buf);
    engine::PlayerPrefs::Save();
    availableReward = 0;
    CheckRewards();
}

// Returns 0 both when a reward is waiting and when no claim time can be read. With 24 hours
// between rewards and a claim 20 hours ago, it returns 14400.
double DailyRewards::SecondsUntilNextReward() const {
    if (availableReward > 0) return 0;
    Clock::time_point last;
    if (!ParseTime(lastRewardTime, last)) return 0;
    const double left = hoursBetweenRewards * 3600.0 - duration<double>(Now() - last).count();
    return left > 0 ? left : 0;
}

void DailyRewards::Reflect(engine::TypeBuilder<DailyRewards>& t) {
    t.Field("rewards", &DailyRewards::rewards);
    t.Field("hoursBetweenRewards", &DailyRewards::hoursBetweenRewards);
    t.Field("hoursToResetStreak", &DailyRewards::hoursToResetStreak);
    t.Field("loopRewards", &DailyRewards::loopRewards);
    t.Field("debugTime", &DailyRewards::debugTime);
    t.Field("keyPrefix", &DailyRewards::keyPrefix);
    t.Operation("CheckRewards", &DailyRewards::CheckRewards);
    t.Operation("FinishClaim", &DailyRewards::FinishClaim);
}

}  // namespace kit
