#pragma once
// The channel-based notifications manager the scheduler template sits beside:
// channels, new notifications, scheduling (the pending entry comes back) and
// cancelling everything the platform holds.
#include "engine/core/Component.h"
#include "platform/notifications/LocalNotifications.h"

#include <optional>
#include <vector>

namespace Temvik::Notifications {

class GameNotificationsManager : public engine::Component {
public:
    struct PendingNotification {
        int id = 0;
        void SetReschedule(bool reschedule) { platform::LocalNotifications::Instance().SetReschedule(id, reschedule); }
    };

    void Initialize(std::vector<platform::NotificationChannel> channels);
    bool initialized() const { return m_initialized; }
    /// A new notification to fill in; none before Initialize.
    std::optional<platform::ScheduledNotification> CreateNotification() const;
    PendingNotification ScheduleNotification(const platform::ScheduledNotification& notification);
    void CancelAllScheduled();

private:
    bool m_initialized = false;
};

}  // namespace Temvik::Notifications
