/*
 * Keeps the app's open count and three timestamps in PlayerPrefs, behind an in-memory cache for
 * the whole process. InitTimes does its work once per run: it migrates the old keys, subscribes to
 * the pause event, and measures the gap since the previous open before overwriting that time.
 * Getters fill the cache from the store on demand and setters write both, except that the
 * first-open setter writes just the store. The epoch conversions at the end touch none of this
 * state.
 */
#include "sdk/core/Prefs.h"

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/core/EventSystem.h"

#include <string>

namespace Ostrel::Core::Utilities {

namespace {

using engine::PlayerPrefs;

// The defaults double as "not loaded yet" marks: the smallest DateTime for the times, -1 for the
// count. Assigning Caches{} therefore makes the getters go back to the store.
struct Caches {
    DateTime firstOpenTime = DateTime::MinValue();
    DateTime lastOpenTime = DateTime::MinValue();
    DateTime lastPauseTime = DateTime::MinValue();
    int32_t openCount = -1;
    // Not stored anywhere: it keeps this smallest value until InitTimes computes the gap.
    TimeSpan timeSinceLastOpen = TimeSpan::MinValue();
    bool initialized = false;
};

// A function-local static is built on first use, so callers from other static initialisers find it
// ready.
Caches& State() {
    static Caches caches;
    return caches;
}

bool IsMarker(const DateTime& time) { return time.Ticks() == DateTime::MinValue().Ticks(); }

std::string BinaryText(const DateTime& time) { return std::to_string(time.ToBinary()); }

// Reading a stored time: a missing key gives `whenMissing` uncached, unusable
// text gives the local time uncached.
DateTime ReadTime(const char* key, DateTime& cache, bool missingIsMinValue) {
    if (!IsMarker(cache)) return cache;
    const std::string text = PlayerPrefs::GetString(key, "");
    if (text.empty()) return missingIsMinValue ? DateTime::MinValue() : DateTime::Now();
    std::optional<DateTime> parsed = DateTime::ParseBinaryText(text);
    if (!parsed) {
        engine::Debug::LogWarning("Prefs: \"", key, "\" holds no usable time (\"", text, "\"); using the local time");
        return DateTime::Now();
    }
    // A stored time equal to the smallest DateTime still looks unloaded, so it is parsed again on
    // the next call.
    cache = *parsed;
    return cache;
}

void WriteTime(const char* key, DateTime& cache, const DateTime& time) {
    cache = time;
    PlayerPrefs::SetString(key, BinaryText(time));
    PlayerPrefs::Save();
}

// Division that rounds to the nearest integer, halves to even.
int64_t DivideRoundHalfEven(int64_t value, int64_t divisor) {
    // C++ division truncates toward zero: -7 / 2 gives -3 with remainder -1. The step below turns
    // that into -4 with remainder 1, so for a positive divisor the remainder is never negative.
    int64_t quotient = value / divisor;
    int64_t remainder = value % divisor;
    if (remainder < 0) {  // floor division
        remainder += divisor;
        --quotient;
    }
    const int64_t twice = remainder * 2;
    // Comparing twice the remainder avoids fractions. 5 / 2 is 2 rest 1, a tie on an even
    // quotient, and stays 2; 7 / 2 is 3 rest 1, a tie on an odd one, and becomes 4.
    if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

}  // namespace

void Prefs::InitTimes() {
    Caches& state = State();
    if (state.initialized) return;
    // Set before the work, so a call made from within one of the steps below returns at once.
    state.initialized = true;

    // Must come before the setters below: the migrated first-open time has to claim its key before
    // `now` does, and an old count of 5 has to be in place to become 6.
    UpdateOldKeys();
    EventSystem::RegisterEventListener(OstrelEvent::OnAppPause, EventCallback(&Prefs::OnAppPause));

    const DateTime now = DateTime::UtcNow();
    SetFirstOpenTime(now);
    // Has to precede SetLastOpenTime, which replaces the previous run's time in both cache and
    // store; read afterwards, the gap would be zero.
    state.timeSinceLastOpen = now - LastOpenTime();
    SetLastOpenTime(now);
    SetOpenCount(OpenCount() + 1);
}

void Prefs::OnAppPause(const EventArgs* args) {
    const auto* pause = EventArgsAs<OnAppPauseEventArgs>(args);
    // A resume, or a record of another type, leaves the stored pause time as it was.
    if (pause && pause->nowPaused) SetLastPauseTime(DateTime::UtcNow());
}

void Prefs::UpdateOldKeys() {
    if (PlayerPrefs::HasKey(kOldFirstOpenTimeKey)) {
        const std::string text = PlayerPrefs::GetString(kOldFirstOpenTimeKey, "");
        std::optional<DateTime> parsed = text.empty() ? std::nullopt : DateTime::ParseBinaryText(text);
        if (!parsed) {
            // Nothing else moves this run; an old count waits for the next one.
            if (!text.empty())
                engine::Debug::LogWarning("Prefs: dropping old \"", kOldFirstOpenTimeKey, "\" with unusable text \"",
                                          text, "\"");
            PlayerPrefs::DeleteKey(kOldFirstOpenTimeKey);
            return;
        }
        // Takes effect only while the current key is absent; the old key stays.
        SetFirstOpenTime(*parsed);
    }
    if (PlayerPrefs::HasKey(kOldOpenCountKey)) {
        // Two reads with different defaults tell a stored integer from another kind.
        const int a = PlayerPrefs::GetInt(kOldOpenCountKey, 0);
        // A stored 7 reads as 7 twice, while a value of another kind falls back to 0 and then 1,
        // which differ.
        const int b = PlayerPrefs::GetInt(kOldOpenCountKey, 1);
        if (a == b)
            SetOpenCount(a);
        else  // unreadable: counts as 0, which must not wipe a count already kept
            engine::Debug::LogWarning("Prefs: old \"", kOldOpenCountKey, "\" is not an integer; dropping it");
        // Deleted in both cases. SetOpenCount above overwrites the current count, so a key left
        // behind would throw the count back at every start.
        PlayerPrefs::DeleteKey(kOldOpenCountKey);
    }
    PlayerPrefs::Save();
}

DateTime Prefs::FirstOpenTime() { return ReadTime(kFirstOpenTimeKey, State().firstOpenTime, true); }

void Prefs::SetFirstOpenTime(DateTime time) {
    // The presence of the key decides, even if its text is unusable. The cache needs no update,
    // since FirstOpenTime caches nothing while the key is missing.
    if (PlayerPrefs::HasKey(kFirstOpenTimeKey)) return;
    PlayerPrefs::SetString(kFirstOpenTimeKey, BinaryText(time));
    PlayerPrefs::Save();
}

DateTime Prefs::LastOpenTime() { return ReadTime(kLastOpenTimeKey, State().lastOpenTime, false); }
void Prefs::SetLastOpenTime(DateTime time) { WriteTime(kLastOpenTimeKey, State().lastOpenTime, time); }

DateTime Prefs::LastPauseTime() { return ReadTime(kLastPauseTimeKey, State().lastPauseTime, false); }
void Prefs::SetLastPauseTime(DateTime time) { WriteTime(kLastPauseTimeKey, State().lastPauseTime, time); }

int32_t Prefs::OpenCount() {
    Caches& state = State();
    if (state.openCount == -1) state.openCount = PlayerPrefs::GetInt(kOpenCountKey, 0);
    return state.openCount;
}

void Prefs::SetOpenCount(int32_t count) {
    State().openCount = count;
    PlayerPrefs::SetInt(kOpenCountKey, count);
    PlayerPrefs::Save();
}

void Prefs::AddToOpenCount(uint32_t count) {
    // Wraps like 32-bit arithmetic does rather than overflowing.
    SetOpenCount(static_cast<int32_t>(static_cast<uint32_t>(OpenCount()) + count));
}

DateTime Prefs::FromEpochTime(int64_t unixTime) {
    // Both limits truncate toward zero, so they stay inside the tick range and the multiplication
    // below cannot overflow.
    constexpr int64_t kMinSeconds = -DateTime::kUnixEpochTicks / DateTime::kTicksPerSecond;
    constexpr int64_t kMaxSeconds = (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
    if (unixTime < kMinSeconds || unixTime > kMaxSeconds) {
        engine::Debug::LogWarning("Prefs: epoch time ", unixTime, " s is outside the representable range; clamped");
        unixTime = unixTime < kMinSeconds ? kMinSeconds : kMaxSeconds;
    }
    return DateTime::UnixEpoch().AddTicks(unixTime * DateTime::kTicksPerSecond);
}

int64_t Prefs::ToEpochTime(DateTime time) {
    // Converted to UTC first, so a local and a UTC value for the same instant give the same
    // number.
    const TimeSpan span = time.ToUniversalTime() - DateTime::UnixEpoch();
    return DivideRoundHalfEven(span.ticks, DateTime::kTicksPerSecond);
}

TimeSpan Prefs::TimeSinceLastOpen() { return State().timeSinceLastOpen; }
bool Prefs::Initialized() { return State().initialized; }

void Prefs::ResetForNewRun() {
    // InitTimes subscribes again in the next run; without this step the old subscription would
    // still be there.
    EventSystem::UnRegisterEventListener(OstrelEvent::OnAppPause, EventCallback(&Prefs::OnAppPause));
    State() = Caches{};
}

}  // namespace Ostrel::Core::Utilities
