/*
 * Checks binary dates, epoch conversion and the run history that Prefs keeps in the PlayerPrefs
 * store. The plain tests need no store, while the fixture opens a scratch database for each test
 * and clears the Prefs caches with it. Many tests write a key straight through PlayerPrefs and
 * then read it through Prefs, so the order of writes and reads decides whether they see the stored
 * value or a cached one. Prefs holds static state, so its caches and the store have to be reset
 * together.
 */
#include "sdk/core/Prefs.h"

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/core/BoolPP.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/StringPP.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <filesystem>
#include <string>

using namespace Ostrel::Core;
using namespace Ostrel::Core::Utilities;
using engine::PlayerPrefs;

namespace {

// Ticks are 100 ns steps counted from 0001-01-01. The Unix epoch lies at 621,355,968,000,000,000
// ticks, so this value is 17,040,672,000,000,000 ticks, or 1,704,067,200 seconds, after it: the
// number the epoch tests expect.
constexpr int64_t kJan2024Ticks = 638'396'640'000'000'000;  // 2024-01-01 00:00:00

TEST(DateTime, BinaryDateOfUtcTimesIsTicksPlusBit62) {
    const DateTime jan2024(kJan2024Ticks, DateTimeKind::Utc);
    // Bit 62 marks UTC: 4,611,686,018,427,387,904 + 638,396,640,000,000,000 =
    // 5,250,082,658,427,387,904. The store holds this number as decimal text, so a change to the
    // encoding would change what saved times mean.
    EXPECT_EQ(jan2024.ToBinary(), 5'250'082'658'427'387'904);
    EXPECT_EQ(std::to_string(jan2024.ToBinary()), "5250082658427387904");
    EXPECT_EQ(jan2024.ToString(), "2024-01-01 00:00:00.0000000Z");
    EXPECT_EQ(DateTime::UnixEpoch().ToString(), "1970-01-01 00:00:00.0000000Z");

    // Blanks and a newline around the number are accepted.
    auto back = DateTime::ParseBinaryText(" 5250082658427387904\n");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ticks(), kJan2024Ticks);
    EXPECT_EQ(back->Kind(), DateTimeKind::Utc);
}

TEST(DateTime, LocalAndUnspecifiedTimesRoundTripThroughTheBinaryDate) {
    const DateTime local = DateTime(kJan2024Ticks, DateTimeKind::Utc).ToLocalTime();
    auto back = DateTime::FromBinary(local.ToBinary());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Kind(), DateTimeKind::Local);
    EXPECT_EQ(back->Ticks(), local.Ticks());
    // Going back to UTC must give the starting instant whatever time zone the test machine uses.
    EXPECT_EQ(back->ToUniversalTime().Ticks(), kJan2024Ticks);

    // With no kind bit set the number is bare ticks, so the kind comes back as Unspecified.
    auto plain = DateTime::FromBinary(kJan2024Ticks);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Kind(), DateTimeKind::Unspecified);
}

TEST(DateTime, TextThatHoldsNoTimeIsRejected) {
    // 9223372036854775808 is one above INT64_MAX and overflows the integer. 3155378976000000000
    // fits, but is one tick past the end of year 9999.
    for (const char* text : {"", "  ", "abc", "12x", "9223372036854775808", "3155378976000000000", "1.5"})
        EXPECT_FALSE(DateTime::ParseBinaryText(text).has_value()) << text;
    EXPECT_TRUE(DateTime::ParseBinaryText("+0").has_value());
}

TEST(PrefsEpoch, ToEpochTimeUndoesFromEpochTime) {
    // The last two values are the ends of the DateTime range in whole seconds, 0001-01-01 00:00:00
    // and 9999-12-31 23:59:59, and must pass unchanged.
    for (int64_t seconds : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{1'700'000'000}, int64_t{-62'135'596'800},
                            int64_t{253'402'300'799}})
        EXPECT_EQ(Prefs::ToEpochTime(Prefs::FromEpochTime(seconds)), seconds) << seconds;
    EXPECT_EQ(Prefs::FromEpochTime(1'704'067'200).Ticks(), kJan2024Ticks);
    EXPECT_EQ(Prefs::FromEpochTime(0).Kind(), DateTimeKind::Utc);
}

TEST(PrefsEpoch, HalfSecondsRoundToEven) {
    const DateTime epoch = DateTime::UnixEpoch();
    const int64_t half = DateTime::kTicksPerSecond / 2;
    // Ties go to the even second: 0.5 gives 0, 1.5 gives 2, -0.5 gives 0 and -1.5 gives -2. One
    // tick past the half is no longer a tie, so it rounds up to 1.
    EXPECT_EQ(Prefs::ToEpochTime(epoch.AddTicks(half)), 0);
    EXPECT_EQ(Prefs::ToEpochTime(epoch.AddTicks(3 * half)), 2);
    EXPECT_EQ(Prefs::ToEpochTime(epoch.AddTicks(-half)), 0);
    EXPECT_EQ(Prefs::ToEpochTime(epoch.AddTicks(-3 * half)), -2);
    EXPECT_EQ(Prefs::ToEpochTime(epoch.AddTicks(half + 1)), 1);
    // A local time is converted to UTC first.
    EXPECT_EQ(Prefs::ToEpochTime(DateTime(kJan2024Ticks, DateTimeKind::Utc).ToLocalTime()), 1'704'067'200);
}

TEST(PrefsEpoch, OutOfRangeSecondsAreClampedWithAWarning) {
    engine::LogCapture capture;
    // The upper clamp is the last whole second, not the last tick: 3,155,378,975,999,999,999 loses
    // its remainder of 9,999,999 and becomes 3,155,378,975,990,000,000.
    EXPECT_EQ(Prefs::FromEpochTime(INT64_MAX).Ticks(), DateTime::kMaxTicks - DateTime::kMaxTicks % DateTime::kTicksPerSecond);
    EXPECT_EQ(Prefs::FromEpochTime(INT64_MIN).Ticks(), 0);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2);
}

// Each test gets its own store; "a new run" closes and reopens it with fresh caches.
class PrefsStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name gives each test of this fixture its own file. A leftover file is removed
        // before the store opens, since its keys would look like those of an earlier run.
        file = sdkcore_test::ScratchFile(std::string("prefs-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        std::filesystem::remove(file);
        EventSystem::Reset();
        Prefs::ResetForNewRun();
        PlayerPrefs::Open(file);
    }
    void TearDown() override {
        Prefs::ResetForNewRun();
        PlayerPrefs::Close();
        std::filesystem::remove(file);
        EventSystem::Reset();
    }
    // The file is kept, so whatever a test reads after this has to come from the store and not
    // from a cache.
    void NewRun() {
        Prefs::ResetForNewRun();
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
    }
    std::filesystem::path file;
};

TEST_F(PrefsStore, FirstAndSecondRun) {
    const DateTime before = DateTime::UtcNow();
    Prefs::InitTimes();
    EXPECT_TRUE(Prefs::Initialized());
    EXPECT_TRUE(PlayerPrefs::HasKey(Prefs::kFirstOpenTimeKey));
    const DateTime first = Prefs::FirstOpenTime();
    EXPECT_GE(first, before);
    EXPECT_EQ(first.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(Prefs::OpenCount(), 1);
    Prefs::InitTimes();  // a second call in one run does nothing
    EXPECT_EQ(Prefs::OpenCount(), 1);

    NewRun();
    Prefs::InitTimes();
    EXPECT_EQ(Prefs::FirstOpenTime().Ticks(), first.Ticks());
    EXPECT_EQ(Prefs::OpenCount(), 2);
    EXPECT_GE(Prefs::LastOpenTime(), first);
    EXPECT_GE(Prefs::TimeSinceLastOpen().ticks, 0);
    EXPECT_LT(Prefs::TimeSinceLastOpen().TotalSeconds(), 60.0);
}

TEST_F(PrefsStore, FirstOpenTimeIsWrittenOnce) {
    const DateTime jan2024(kJan2024Ticks, DateTimeKind::Utc);
    Prefs::SetFirstOpenTime(jan2024);
    EXPECT_EQ(PlayerPrefs::GetString(Prefs::kFirstOpenTimeKey), "5250082658427387904");
    // Neither setter may replace a first open time that is already stored.
    Prefs::ManualSetFirstOpenTime(DateTime::UtcNow());
    Prefs::SetFirstOpenTime(DateTime::UtcNow());
    EXPECT_EQ(PlayerPrefs::GetString(Prefs::kFirstOpenTimeKey), "5250082658427387904");
    EXPECT_EQ(Prefs::FirstOpenTime().Ticks(), kJan2024Ticks);
}

TEST_F(PrefsStore, MissingTimesReadAsMinimumOrLocalNowAndStayUncached) {
    // A missing first open time reads as tick 0, while a missing last open time reads as the
    // current local time.
    EXPECT_EQ(Prefs::FirstOpenTime().Ticks(), 0);
    const DateTime lastOpen = Prefs::LastOpenTime();
    EXPECT_EQ(lastOpen.Kind(), DateTimeKind::Local);
    EXPECT_LT(std::abs((lastOpen.ToUniversalTime() - DateTime::UtcNow()).TotalSeconds()), 60.0);
    // Nothing was cached: a value stored later is seen.
    PlayerPrefs::SetString(Prefs::kLastOpenTimeKey, "5250082658427387904");
    EXPECT_EQ(Prefs::LastOpenTime().Ticks(), kJan2024Ticks);
}

TEST_F(PrefsStore, UnparsableTimeTextGivesLocalNowWithoutCaching) {
    PlayerPrefs::SetString(Prefs::kLastPauseTimeKey, "yesterday");
    // The capture has to exist before the read, because the read logs the warning that quotes the
    // bad text.
    engine::LogCapture capture;
    EXPECT_EQ(Prefs::LastPauseTime().Kind(), DateTimeKind::Local);
    EXPECT_TRUE(capture.Contains("yesterday", engine::LogLevel::Warning));
    PlayerPrefs::SetString(Prefs::kLastPauseTimeKey, "5250082658427387904");
    EXPECT_EQ(Prefs::LastPauseTime().Ticks(), kJan2024Ticks);
    // Now cached: the store is not read again.
    PlayerPrefs::SetString(Prefs::kLastPauseTimeKey, "4611686018427387904");
    EXPECT_EQ(Prefs::LastPauseTime().Ticks(), kJan2024Ticks);
}

TEST_F(PrefsStore, OldOpenCountMovesAndThisStartIsCounted) {
    PlayerPrefs::SetInt(Prefs::kOldOpenCountKey, 5);
    Prefs::InitTimes();
    EXPECT_FALSE(PlayerPrefs::HasKey(Prefs::kOldOpenCountKey));
    // 5 moved from the old key, plus 1 for this start.
    EXPECT_EQ(Prefs::OpenCount(), 6);
    EXPECT_EQ(PlayerPrefs::GetInt(Prefs::kOpenCountKey), 6);
}

TEST_F(PrefsStore, EmptyOldFirstOpenTimeIsDroppedAndTheOldCountWaits) {
    PlayerPrefs::SetString(Prefs::kOldFirstOpenTimeKey, "");
    PlayerPrefs::SetInt(Prefs::kOldOpenCountKey, 5);
    // This call deletes the empty text and goes no further, so the count stays under its old key
    // until the next call.
    Prefs::UpdateOldKeys();
    EXPECT_FALSE(PlayerPrefs::HasKey(Prefs::kOldFirstOpenTimeKey));
    EXPECT_TRUE(PlayerPrefs::HasKey(Prefs::kOldOpenCountKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(Prefs::kOpenCountKey));
    Prefs::UpdateOldKeys();  // the next run moves it
    EXPECT_FALSE(PlayerPrefs::HasKey(Prefs::kOldOpenCountKey));
    EXPECT_EQ(Prefs::OpenCount(), 5);
}

TEST_F(PrefsStore, OldFirstOpenTimeMovesOnlyWhileTheNewKeyIsAbsent) {
    PlayerPrefs::SetString(Prefs::kOldFirstOpenTimeKey, "5250082658427387904");
    Prefs::InitTimes();
    EXPECT_EQ(Prefs::FirstOpenTime().Ticks(), kJan2024Ticks);
    EXPECT_TRUE(PlayerPrefs::HasKey(Prefs::kOldFirstOpenTimeKey));  // left in place

    NewRun();
    // This text is bit 62 alone: UTC with 0 ticks. If the old key were moved a second time, the
    // first open time would fall back to tick 0.
    PlayerPrefs::SetString(Prefs::kOldFirstOpenTimeKey, "4611686018427387904");
    Prefs::InitTimes();
    EXPECT_EQ(Prefs::FirstOpenTime().Ticks(), kJan2024Ticks);
}

TEST_F(PrefsStore, UnparsableOldFirstOpenTimeIsDeleted) {
    PlayerPrefs::SetString(Prefs::kOldFirstOpenTimeKey, "not a date");
    PlayerPrefs::SetInt(Prefs::kOldOpenCountKey, 3);
    engine::LogCapture capture;
    // Text that cannot be parsed is deleted like empty text, but with a warning, and here too the
    // old count waits for a later call.
    Prefs::UpdateOldKeys();
    EXPECT_FALSE(PlayerPrefs::HasKey(Prefs::kOldFirstOpenTimeKey));
    EXPECT_TRUE(PlayerPrefs::HasKey(Prefs::kOldOpenCountKey));
    EXPECT_TRUE(capture.Contains("not a date", engine::LogLevel::Warning));
}

TEST_F(PrefsStore, UnreadableOldCountDoesNotWipeTheKeptCount) {
    PlayerPrefs::SetInt(Prefs::kOpenCountKey, 9);
    // The old key holds text where a number is expected. Moving it as 0 would overwrite the 9, so
    // it is deleted without being copied.
    PlayerPrefs::SetString(Prefs::kOldOpenCountKey, "lots");
    Prefs::UpdateOldKeys();
    EXPECT_FALSE(PlayerPrefs::HasKey(Prefs::kOldOpenCountKey));
    EXPECT_EQ(Prefs::OpenCount(), 9);
}

TEST_F(PrefsStore, PausingTheAppStoresTheLastPauseTime) {
    // SetUp cleared the listeners, so InitTimes must run before the events to register the pause
    // handler.
    Prefs::InitTimes();
    const OnAppPauseEventArgs resumed(false);
    EventSystem::CallEvent(OstrelEvent::OnAppPause, resumed);
    EventSystem::CallEvent(OstrelEvent::OnAppPause);  // no record: ignored
    EXPECT_FALSE(PlayerPrefs::HasKey(Prefs::kLastPauseTimeKey));
    const OnAppPauseEventArgs paused(true);
    EventSystem::CallEvent(OstrelEvent::OnAppPause, paused);
    ASSERT_TRUE(PlayerPrefs::HasKey(Prefs::kLastPauseTimeKey));
    EXPECT_EQ(Prefs::LastPauseTime().Kind(), DateTimeKind::Utc);
}

TEST_F(PrefsStore, OpenCountAddsAndPersists) {
    // Without an argument the count grows by 1, so 0 + 1 + 4 = 5.
    Prefs::AddToOpenCount();
    Prefs::AddToOpenCount(4);
    EXPECT_EQ(Prefs::OpenCount(), 5);
    NewRun();
    EXPECT_EQ(Prefs::OpenCount(), 5);
}

TEST_F(PrefsStore, TypedKeysCacheTheirFirstRead) {
    BoolPP flag("sdk.flag");
    flag.SetDefaultValue(true);
    EXPECT_TRUE(flag.Value());  // missing: the default, not written
    EXPECT_FALSE(PlayerPrefs::HasKey("sdk.flag"));
    // The first read cached the default, so the same object does not see this write.
    PlayerPrefs::SetInt("sdk.flag", 0);
    EXPECT_TRUE(flag.Value());  // cached

    BoolPP stored("sdk.stored");
    PlayerPrefs::SetInt("sdk.stored", 2);
    EXPECT_FALSE(stored.Value());  // only 1 is true
    stored.SetValue(true);
    EXPECT_EQ(PlayerPrefs::GetInt("sdk.stored"), 1);

    StringPP text("sdk.text");
    EXPECT_EQ(text.Value(), "");
    text.SetValue("hello");
    // A new object has to find the text through the key alone.
    StringPP again("sdk.text");
    EXPECT_EQ(again.Value(), "hello");
}

}  // namespace
