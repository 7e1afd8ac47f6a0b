#pragma once
// A ready-made scheduler: placed beside a GameNotificationsManager it registers
// the game's three channels, cancels what the platform holds and schedules a
// set of retention reminders and event alarms when it starts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>
#include "sdk/notifications/GameNotificationsManager.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Ostrel::Notifications {

class NotificationManagerTemplate : public engine::Component {
public:
    static constexpr const char* ChannelId = "game_channel0";
    static constexpr const char* ReminderChannelId = "reminder_channel1";
    static constexpr const char* NewsChannelId = "news_channel2";

    std::string smallIconName = "icon_0";
    std::string largeIconName = "icon_1";
    double shortDelay = 10;
    double longDelay = 60;
    std::string retentionIconName = "icon_0";
    std::string retentionLargeIconName = "icon_1";
    std::string eventIconName = "alarm";
    std::string eventLargeIconName = "icon_1";

    /// The clock (tests set their own).
    static std::function<platform::NotificationClock::time_point()>& clock();
    /// The game's three channels (game alerts, news, reminders).
    static std::vector<platform::NotificationChannel> Channels();

    void Awake() override;
    void Start() override;

    void SendNotification(const std::string& title, const std::string& body,
                          platform::NotificationClock::time_point deliveryTime, std::optional<int> badgeNumber = {},
                          bool reschedule = false, const std::string& channelId = ChannelId,
                          const std::string& smallIcon = "icon_0", const std::string& largeIcon = "icon_1");
    void ShortNote();
    void LongNote();
    void RetentionReminderTest(int seconds);
    void EventAlarmTest(int minuteOfHour);

    static void Reflect(engine::TypeBuilder<NotificationManagerTemplate>& t);

private:
    engine::Ref<Temvik::Notifications::GameNotificationsManager> m_manager;
};

}  // namespace Ostrel::Notifications
