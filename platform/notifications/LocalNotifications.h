#pragma once
// Local (device-scheduled) notifications. On the desktop the schedule is a file
// in the data folder ("notifications.json"), so it outlives the game; due
// notifications are shown through the freedesktop notification service
// (libnotify over D-Bus) when one runs on the session bus, and written to the
// log otherwise. The running game delivers what falls due; `saltmarrow
// notifications --fire-due` does it while the game is not running.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using NotificationClock = std::chrono::system_clock;

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    bool showsBadge = true;
    bool enableVibration = true;
    bool enableLights = false;
    bool highPriority = false;
    std::string style = "Popup";
    std::string privacy = "Public";
};

struct ScheduledNotification {
    int id = 0;
    std::string title;
    std::string body;
    std::string channel;  // empty: the simple plug-in's (app icon, no channel)
    std::string group;
    NotificationClock::time_point deliveryTime;
    std::string smallIcon;
    std::string largeIcon;
    int badgeNumber = -1;  // -1: none
    bool reschedule = false;
};

/// How a due notification reaches the person: the desktop's service or the log.
class NotificationPresenter {
public:
    virtual ~NotificationPresenter() = default;
    /// True when shown; false with `error` when the service is not there.
    virtual bool Show(const ScheduledNotification& notification, std::string& error) = 0;
};

/// libnotify; refuses when no notification service answers on the session bus.
class DesktopNotificationPresenter : public NotificationPresenter {
public:
    explicit DesktopNotificationPresenter(std::string appName) : m_appName(std::move(appName)) {}
    ~DesktopNotificationPresenter() override;
    bool Show(const ScheduledNotification& notification, std::string& error) override;

private:
    std::string m_appName;
    bool m_initialised = false;
};

class LocalNotifications {
public:
    static constexpr const char* kScheduleFile = "notifications.json";

    explicit LocalNotifications(std::filesystem::path scheduleFile);

    /// The service of this process, keeping its schedule in the data folder.
    static LocalNotifications& Instance();
    /// Forgets the process's service (tests; the next Instance reads the file again).
    static void ResetInstance();

    void InitializeChannels(std::vector<NotificationChannel> channels);
    const std::vector<NotificationChannel>& channels() const { return m_channels; }

    /// Adds to the schedule (saved at once); returns the stored entry's id.
    int Schedule(ScheduledNotification notification);
    /// Sets the reschedule flag of a pending entry.
    bool SetReschedule(int id, bool reschedule);
    /// Removes every pending notification.
    void CancelAll();
    /// Pending notifications, soonest first.
    std::vector<ScheduledNotification> Pending() const;

    /// Shows every notification due at `now` and drops it from the schedule;
    /// returns them. Ones the presenter cannot show are logged instead.
    std::vector<ScheduledNotification> DeliverDue(NotificationClock::time_point now);
    /// Lines of the last deliveries, as the log got them (tests).
    const std::vector<std::string>& deliveryLog() const { return m_deliveryLog; }

    void SetPresenter(std::unique_ptr<NotificationPresenter> presenter) { m_presenter = std::move(presenter); }
    /// Reads the file again (another process may have changed it).
    void Reload();

private:
    void Load();
    void Save();

    std::filesystem::path m_file;
    std::vector<NotificationChannel> m_channels;
    std::vector<ScheduledNotification> m_pending;
    int m_nextId = 1;
    std::unique_ptr<NotificationPresenter> m_presenter;
    std::vector<std::string> m_deliveryLog;
};

/// `saltmarrow notifications [--fire-due] [--data-dir DIR]`: lists the schedule,
/// or shows what is due. 0 on success, 2 on bad usage.
int RunNotificationsCommand(int argc, char** argv);

}  // namespace platform
