/*
 * Builds notifications on a sibling GameNotificationsManager and schedules them at times taken
 * from a replaceable clock. Awake finds the manager, and Start initializes it, clears old entries
 * and queues the first reminders and alarms. The note, reminder and alarm methods differ only in
 * text, time, channel and icons; all of them end in SendNotification, which does nothing while the
 * manager is missing or not initialized.
 */
#include "sdk/notifications/NotificationManagerTemplate.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"

#include <ctime>

namespace Ostrel::Notifications {

using platform::NotificationClock;

// Returns a reference to the one stored function, so assigning to clock() changes the time source
// for every later caller. Hence the double call elsewhere: clock() fetches the function and the
// second pair of parentheses runs it.
std::function<NotificationClock::time_point()>& NotificationManagerTemplate::clock() {
    static std::function<NotificationClock::time_point()> now = [] { return NotificationClock::now(); };
    return now;
}

std::vector<platform::NotificationChannel> NotificationManagerTemplate::Channels() {
    auto channel = [](const char* id, const char* name, const char* description) {
        platform::NotificationChannel c;
        c.id = id;
        c.name = name;
        c.description = description;
        return c;
    };
    return {channel(ChannelId, "Game Alerts", "Game notifications"), channel(NewsChannelId, "News", "News and Events"),
            channel(ReminderChannelId, "Reminders", "Reminder notifications")};
}

void NotificationManagerTemplate::Awake() {
    m_manager = engine::Ref<Temvik::Notifications::GameNotificationsManager>(
        GetComponent<Temvik::Notifications::GameNotificationsManager>());
}

void NotificationManagerTemplate::Start() {
    if (!m_manager) {
        engine::Debug::LogWarning("NotificationManagerTemplate: no notifications manager on '", gameObject()->name(), "'");
        return;
    }
    // The order matters: before Initialize the manager hands out no notifications, and cancelling
    // after the scheduling below would wipe the new entries. Cancelling first also keeps reminders
    // from an earlier start from piling up.
    m_manager->Initialize(Channels());
    m_manager->CancelAllScheduled();
    for (int seconds : {30, 70, 100}) RetentionReminderTest(seconds);
    std::time_t now = NotificationClock::to_time_t(clock()());
    std::tm local{};
    localtime_r(&now, &local);
    // The sum may pass 59: started at 14:58, this asks for minute 60 and the next line for 61,
    // which become 15:00 and 15:01.
    EventAlarmTest(local.tm_min + 2);
    EventAlarmTest(local.tm_min + 3);
}

void NotificationManagerTemplate::SendNotification(const std::string& title, const std::string& body,
                                                   NotificationClock::time_point deliveryTime,
                                                   std::optional<int> badgeNumber, bool reschedule,
                                                   const std::string& channelId, const std::string& smallIcon,
                                                   const std::string& largeIcon) {
    if (!m_manager) return;
    auto notification = m_manager->CreateNotification();
    if (!notification) return;
    notification->title = title;
    notification->body = body;
    // An empty channel falls back to the game alerts channel; the group then takes the same value,
    // so notifications are grouped by channel.
    notification->channel = channelId.empty() ? ChannelId : channelId;
    notification->group = notification->channel;
    notification->deliveryTime = deliveryTime;
    notification->smallIcon = smallIcon;
    notification->largeIcon = largeIcon;
    // Without a badge number the notification keeps the default it was created with.
    if (badgeNumber) notification->badgeNumber = *badgeNumber;
    auto pending = m_manager->ScheduleNotification(*notification);
    // Must follow the scheduling, because the reschedule flag is set through the id that call
    // returned.
    pending.SetReschedule(reschedule);
}

void NotificationManagerTemplate::ShortNote() {
    SendNotification("Thanks for playing!", "Hope you had fun!",
                     clock()() + std::chrono::duration_cast<NotificationClock::duration>(std::chrono::duration<double>(shortDelay)),
                     {}, false, ChannelId, smallIconName, largeIconName);
}

void NotificationManagerTemplate::LongNote() {
    SendNotification("Play again soon!", "We miss you!",
                     clock()() + std::chrono::duration_cast<NotificationClock::duration>(std::chrono::duration<double>(longDelay)),
                     {}, false, ChannelId, smallIconName, largeIconName);
}

void NotificationManagerTemplate::RetentionReminderTest(int seconds) {
    SendNotification("We miss you!", "You've been away for " + std::to_string(seconds) + " seconds",
                     clock()() + std::chrono::seconds(seconds), {}, false, ReminderChannelId, retentionIconName,
                     retentionLargeIconName);
}

void NotificationManagerTemplate::EventAlarmTest(int minuteOfHour) {
    // Today at the current hour plus `minuteOfHour` minutes (local time); a minute
    // past 59 rolls into the next hour rather than wrapping to this hour's start.
    std::time_t now = NotificationClock::to_time_t(clock()());
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_min = 0;
    local.tm_sec = 0;
    // A negative value makes mktime work out for itself whether daylight saving time applies.
    local.tm_isdst = -1;
    // Minutes are added to this time point and not to tm_min, so 75 simply means an hour and a
    // quarter after the hour began.
    const NotificationClock::time_point hourStart = NotificationClock::from_time_t(std::mktime(&local));
    SendNotification("Event is Starting!", "It's " + std::to_string(minuteOfHour) + " minutes after the hour",
                     hourStart + std::chrono::minutes(minuteOfHour), {}, false, ChannelId, eventIconName,
                     eventLargeIconName);
}

// The operations can be reached by name, two of them with an int argument; SendNotification is not
// among them.
void NotificationManagerTemplate::Reflect(engine::TypeBuilder<NotificationManagerTemplate>& t) {
    t.Field("smallIconName", &NotificationManagerTemplate::smallIconName);
    t.Field("largeIconName", &NotificationManagerTemplate::largeIconName);
    t.Field("shortDelay", &NotificationManagerTemplate::shortDelay);
    t.Field("longDelay", &NotificationManagerTemplate::longDelay);
    t.Field("retentionIconName", &NotificationManagerTemplate::retentionIconName);
    t.Field("retentionLargeIconName", &NotificationManagerTemplate::retentionLargeIconName);
    t.Field("eventIconName", &NotificationManagerTemplate::eventIconName);
    t.Field("eventLargeIconName", &NotificationManagerTemplate::eventLargeIconName);
    t.Operation("ShortNote", &NotificationManagerTemplate::ShortNote);
    t.Operation("LongNote", &NotificationManagerTemplate::LongNote);
    t.Operation("RetentionReminderTest", &NotificationManagerTemplate::RetentionReminderTest);
    t.Operation("EventAlarmTest", &NotificationManagerTemplate::EventAlarmTest);
}

}  // namespace Ostrel::Notifications
