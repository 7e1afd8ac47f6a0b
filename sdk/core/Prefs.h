#pragma once
// The app's open count and its first-open, last-open and last-pause times, kept
// in the key-value store with in-memory caches. Main thread only.
#include "sdk/core/DateTime.h"

#include <cstdint>

namespace Ostrel::Core {
struct EventArgs;
}

namespace Ostrel::Core::Utilities {

class Prefs {
public:
    static constexpr const char* kFirstOpenTimeKey = "Ostrel.Core_FirstOpenTime";
    static constexpr const char* kLastOpenTimeKey = "Ostrel.Core_LastOpenTime";
    static constexpr const char* kLastPauseTimeKey = "Ostrel.Core_LastPauseTime";
    static constexpr const char* kOpenCountKey = "Ostrel.Core_OpenCount";
    // Keys of older SDK versions, migrated once per run.
    static constexpr const char* kOldFirstOpenTimeKey = "FirstOpenTime";
    static constexpr const char* kOldOpenCountKey = "OpenCount";

    Prefs() = delete;

    /// Records this start of the app; later calls in the same run do nothing.
    static void InitTimes();
    /// Moves the values of the older keys to the current ones.
    static void UpdateOldKeys();

    /// The smallest representable time while none is stored.
    static DateTime FirstOpenTime();
    /// Written once: ignored when a first-open time is already stored.
    static void SetFirstOpenTime(DateTime time);
    static void ManualSetFirstOpenTime(DateTime time) { SetFirstOpenTime(time); }
    /// The current local time while none is stored (or the stored text is unusable).
    static DateTime LastOpenTime();
    static void SetLastOpenTime(DateTime time);
    static DateTime LastPauseTime();
    static void SetLastPauseTime(DateTime time);
    static int32_t OpenCount();
    static void SetOpenCount(int32_t count);
    static void AddToOpenCount(uint32_t count = 1);

    /// 1970-01-01 00:00:00 UTC plus `unixTime` seconds (clamped to the representable range).
    static DateTime FromEpochTime(int64_t unixTime);
    /// Whole seconds since 1970-01-01 00:00:00 UTC, halves rounded to even.
    static int64_t ToEpochTime(DateTime time);

    /// Now (UTC) minus the last-open time read at this run's start.
    static TimeSpan TimeSinceLastOpen();
    static bool Initialized();

    /// Forgets the caches and the start of this run, as a new run of the app
    /// would (tests; the stored values stay).
    static void ResetForNewRun();

private:
    static void OnAppPause(const EventArgs* args);
};

}  // namespace Ostrel::Core::Utilities
