// Local notifications: the schedule, its file, the scheduler template and the
// cancel-on-return of the game's notification object.
#include "sdk/notifications/GameNotification.h"
#include "sdk/notifications/GameNotificationsManager.h"
#include "sdk/notifications/NotificationManagerTemplate.h"
#include "sdk/notifications/NotificationSettings.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "platform/notifications/LocalNotifications.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

using platform::LocalNotifications;
using platform::NotificationClock;
using platform::ScheduledNotification;
namespace fs = std::filesystem;

namespace {

// Stands in for the desktop's notification service: shows or refuses.
class RecordingPresenter : public platform::NotificationPresenter {
public:
    // The list is borrowed, so it must outlive the presenter. In the fixture this holds because
    // TearDown resets the service, and with it the presenter, before shown is destroyed.
    explicit RecordingPresenter(bool available, std::vector<std::string>* shown) : m_available(available), m_shown(shown) {}
    bool Show(const ScheduledNotification& n, std::string& error) override {
        if (!m_available) {
            error = "org.freedesktop.Notifications is not on the session bus";
            return false;
        }
        m_shown->push_back(n.title);
        return true;
    }

private:
    bool m_available;
    std::vector<std::string>* m_shown;
};

// Builds a moment on one fixed day in the local time zone, with seconds at zero. tm_year counts
// from 1900 and tm_mon from 0, and tm_isdst = -1 lets mktime work out whether summer time applies.
NotificationClock::time_point LocalTime(int hour, int minute) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 14;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return NotificationClock::from_time_t(std::mktime(&t));
}

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::ResetRuntime();
        // The process id and test name keep tests running in parallel out of each other's folders.
        // Anything left by an earlier run under the same name is deleted before use.
        dir = fs::temp_directory_path() / ("saltmarrow-notes-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        engine::DataFolder::SetDataDir(dir);
        // The reset comes after the data folder is set, so the instance created on the next line
        // works with this test's folder and not with the previous one.
        LocalNotifications::ResetInstance();
        LocalNotifications::Instance().SetPresenter(std::make_unique<RecordingPresenter>(true, &shown));
    }
    void TearDown() override {
        engine::FrameLoop::ResetRuntime();
        LocalNotifications::ResetInstance();
        Ostrel::Notifications::NotificationManagerTemplate::clock() = [] { return NotificationClock::now(); };
        // The settings instance is static and would otherwise carry over;
        // SettingsWithDayZeroReadAsAbsent starts by expecting that there is none.
        Temvik::Notifications::NotificationSettings::Instance.reset();
        engine::DataFolder::SetDataDir({});
        fs::remove_all(dir);
    }
    static ScheduledNotification Note(const std::string& title, NotificationClock::time_point when) {
        ScheduledNotification n;
        n.title = title;
        n.body = title + " body";
        n.channel = "game_channel0";
        n.deliveryTime = when;
        return n;
    }
    fs::path dir;
    std::vector<std::string> shown;
};

TEST_F(NotificationTest, TheScheduleOutlivesARestartAndDeliversOnlyWhatIsDue) {
    const auto t0 = NotificationClock::now();
    auto& service = LocalNotifications::Instance();
    service.Schedule(Note("later", t0 + std::chrono::hours(2)));
    const int soon = service.Schedule(Note("soon", t0 + std::chrono::seconds(30)));
    EXPECT_TRUE(service.SetReschedule(soon, true));
    ASSERT_TRUE(fs::exists(dir / LocalNotifications::kScheduleFile));

    LocalNotifications::ResetInstance();  // the game quits; the next start reads the file
    auto& again = LocalNotifications::Instance();
    // The presenter belongs to the instance and is not part of the saved schedule, so a new
    // instance needs it again.
    again.SetPresenter(std::make_unique<RecordingPresenter>(true, &shown));
    auto pending = again.Pending();
    ASSERT_EQ(pending.size(), 2u);
    // "later" was scheduled first, yet "soon" leads: pending entries come in order of delivery
    // time, not of scheduling.
    EXPECT_EQ(pending[0].title, "soon");
    EXPECT_TRUE(pending[0].reschedule);
    EXPECT_EQ(pending[0].channel, "game_channel0");

    // At t0 the nearer entry is still 30 seconds away, so nothing is due. One minute on, "soon"
    // has passed and "later" still has almost two hours to go.
    EXPECT_TRUE(again.DeliverDue(t0).empty());
    auto due = again.DeliverDue(t0 + std::chrono::minutes(1));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(shown, std::vector<std::string>{"soon"});
    // The delivered entry has left the list even though its reschedule flag was set; only "later"
    // remains.
    EXPECT_EQ(again.Pending().size(), 1u);
    EXPECT_GT(again.Schedule(Note("new", t0)), soon) << "ids keep counting across restarts";
    again.CancelAll();
    EXPECT_TRUE(again.Pending().empty());
    // A second restart shows that the cancellation reached the file as well as the list in memory.
    LocalNotifications::ResetInstance();
    EXPECT_TRUE(LocalNotifications::Instance().Pending().empty());
}

TEST_F(NotificationTest, WithoutADesktopServiceDueNotificationsAreLogged) {
    auto& service = LocalNotifications::Instance();
    // With a presenter that refuses, the notification still counts as delivered: it is returned,
    // written to the log with the reason, and removed from the pending list, so it is not tried
    // again on the next call.
    service.SetPresenter(std::make_unique<RecordingPresenter>(false, &shown));
    service.Schedule(Note("Event is Starting!", NotificationClock::now()));
    ASSERT_EQ(service.DeliverDue(NotificationClock::now() + std::chrono::seconds(1)).size(), 1u);
    ASSERT_EQ(service.deliveryLog().size(), 1u);
    EXPECT_NE(service.deliveryLog()[0].find("Event is Starting!"), std::string::npos);
    EXPECT_NE(service.deliveryLog()[0].find("no desktop notification service"), std::string::npos);
    EXPECT_TRUE(service.Pending().empty());
}

TEST_F(NotificationTest, ABrokenScheduleFileIsSetAsideAndANewOneStarted) {
    fs::create_directories(dir);
    // The text stops in the middle of an entry, so it cannot be parsed at all. The temporary
    // stream closes at the end of the statement, which puts the text on disk before the next
    // instance reads it.
    std::ofstream(dir / LocalNotifications::kScheduleFile) << "{\"pending\": [ {\"id\": \"x\"";
    LocalNotifications::ResetInstance();
    auto& service = LocalNotifications::Instance();
    EXPECT_TRUE(service.Pending().empty());
    service.Schedule(Note("fresh", NotificationClock::now()));
    // Exactly one file may carry "broken" in its name: the bad schedule is kept under another
    // name, and writing the fresh one does not set aside a second.
    int setAside = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("broken") != std::string::npos) ++setAside;
    EXPECT_EQ(setAside, 1);

    // Entries of the wrong kinds are dropped one by one; the rest of the file is kept.
    std::ofstream(dir / LocalNotifications::kScheduleFile)
        << R"({"nextId": "x", "pending": [{"id": 3, "deliveryTime": 10, "badgeNumber": "many", "title": 5},
                                          {"id": "4", "deliveryTime": 10}, 7, {"id": 5}]})";
    LocalNotifications::ResetInstance();
    // Entry 3 survives because its id and delivery time are numbers; its unusable badge and title
    // fall back to -1 and an empty text. The entry with the id "4" as a string, the bare 7, and
    // entry 5 without a delivery time are dropped.
    auto pending = LocalNotifications::Instance().Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, 3);
    EXPECT_EQ(pending[0].badgeNumber, -1);
    EXPECT_EQ(pending[0].title, "");
    // nextId is unreadable here, so the next id has to be kept above the ids that were loaded, or
    // it could collide with entry 3.
    EXPECT_GT(LocalNotifications::Instance().Schedule(Note("next", NotificationClock::now())), 3);
}

TEST_F(NotificationTest, ReturningToTheGameCancelsEveryPendingNotification) {
    engine::GameObject* o = engine::GameObject::Create("Notifications");
    o->AddComponent<Temvik::Notifications::NotificationMain>();
    // One frame lets the component start before anything is scheduled.
    engine::FrameLoop::Tick();
    Temvik::Notifications::GameNotification::ScheduleNotification(3600, "Come back", "The tide is in", {1, 1, 1, 1},
                                                                   Temvik::Notifications::GameNotification::Icon::Star);
    // This one bypasses GameNotification, to show that the return clears the whole schedule and
    // not just the entries made through that class.
    LocalNotifications::Instance().Schedule(Note("other", NotificationClock::now() + std::chrono::hours(1)));
    ASSERT_EQ(LocalNotifications::Instance().Pending().size(), 2u);
    engine::FrameLoop::SendApplicationPause(true);
    // Leaving the game must not cancel anything, since that is when the notifications are wanted;
    // only the return does.
    EXPECT_EQ(LocalNotifications::Instance().Pending().size(), 2u);
    engine::FrameLoop::SendApplicationPause(false);
    EXPECT_TRUE(LocalNotifications::Instance().Pending().empty());
}

TEST_F(NotificationTest, TheTemplateSchedulesAlarmsAndReminders) {
    // The alarms fall 2 and 3 minutes after the current minute, on the full minute: 10:15 gives
    // 10:17 and 10:18, while 10:58 carries over to 11:00 and 11:01.
    struct Case {
        int hour, minute;
        int alarmHour1, alarmMinute1, alarmHour2, alarmMinute2;
    } cases[] = {
        {10, 15, 10, 17, 10, 18},
        {10, 58, 11, 0, 11, 1},  // past the hour's end: the next hour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        engine::FrameLoop::ResetRuntime();
        LocalNotifications::Instance().Schedule(Note("stale", NotificationClock::now()));
        const auto start = LocalTime(c.hour, c.minute) + std::chrono::seconds(20);
        // The clock is fixed before the scheduler is created, because its first frame computes the
        // delivery times from it. start is captured by value, as the function outlives this pass
        // of the loop.
        Ostrel::Notifications::NotificationManagerTemplate::clock() = [start] { return start; };
        engine::GameObject* o = engine::GameObject::Create("Scheduler");
        o->AddComponent<Temvik::Notifications::GameNotificationsManager>();
        auto* scheduler = o->AddComponent<Ostrel::Notifications::NotificationManagerTemplate>();
        engine::FrameLoop::Tick();

        const auto& channels = LocalNotifications::Instance().channels();
        // The service is not reset between the cases, so in the second pass this also shows that
        // registering the same channels again adds no duplicates.
        ASSERT_EQ(channels.size(), 3u);
        EXPECT_EQ(channels[0].id, "game_channel0");
        EXPECT_EQ(channels[1].id, "news_channel2");
        EXPECT_EQ(channels[2].name, "Reminders");
        auto pending = LocalNotifications::Instance().Pending();
        // Three reminders and two alarms, in order of delivery. For the 10:15:20 start the
        // reminders fall at 10:15:50, 10:16:30 and 10:17:00, and the alarms at 10:17:00 and
        // 10:18:00. The last reminder and the first alarm share a time, so the checks by index
        // also rely on the reminder being listed first.
        ASSERT_EQ(pending.size(), 5u) << "the stale one was cancelled";
        EXPECT_EQ(pending[0].deliveryTime, start + std::chrono::seconds(30));
        EXPECT_EQ(pending[0].body, "You've been away for 30 seconds");
        EXPECT_EQ(pending[0].channel, "reminder_channel1");
        EXPECT_EQ(pending[1].deliveryTime, start + std::chrono::seconds(70));
        EXPECT_EQ(pending[2].deliveryTime, start + std::chrono::seconds(100));
        EXPECT_EQ(pending[3].deliveryTime, LocalTime(c.alarmHour1, c.alarmMinute1));
        EXPECT_EQ(pending[3].title, "Event is Starting!");
        EXPECT_EQ(pending[3].channel, "game_channel0");
        EXPECT_EQ(pending[3].smallIcon, "alarm");
        EXPECT_EQ(pending[4].deliveryTime, LocalTime(c.alarmHour2, c.alarmMinute2));
        EXPECT_EQ(pending[4].body, "It's " + std::to_string(c.minute + 3) + " minutes after the hour");

        scheduler->ShortNote();
        auto withNote = LocalNotifications::Instance().Pending();
        // Looked up by title because the note, due after 10 seconds, comes before the reminders
        // and shifts their positions.
        auto note = std::find_if(withNote.begin(), withNote.end(), [](auto& n) { return n.title == "Thanks for playing!"; });
        ASSERT_NE(note, withNote.end());
        EXPECT_EQ(note->deliveryTime, start + std::chrono::seconds(10));
        LocalNotifications::Instance().CancelAll();
    }
}

TEST_F(NotificationTest, SettingsWithDayZeroReadAsAbsent) {
    using Temvik::Notifications::NotificationSettings;
    EXPECT_EQ(NotificationSettings::GetFirstNotification(), nullptr) << "no instance";
    auto settings = std::make_shared<NotificationSettings>();
    settings->Init();
    // A Day of 0 or below makes the getter return null, even when a title is given as in Second.
    // Third leaves Day out, which is not the same as zero: it keeps the default of 7, along with
    // the default Hour of 16.
    settings->DeserialiseJson(R"({"First": {"Day": 0}, "Second": {"Day": -1, "Title": "off"}, "Third": {"Title": "Ahoy"}})");
    EXPECT_EQ(NotificationSettings::GetFirstNotification(), nullptr);
    EXPECT_EQ(NotificationSettings::GetSecondNotification(), nullptr);
    ASSERT_NE(NotificationSettings::GetThirdNotification(), nullptr);
    EXPECT_EQ(NotificationSettings::GetThirdNotification()->Title, "Ahoy");
    EXPECT_EQ(NotificationSettings::GetThirdNotification()->Day, 7);
    EXPECT_EQ(NotificationSettings::GetThirdNotification()->Hour, 16);
}

}  // namespace
