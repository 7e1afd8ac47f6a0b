/*
 * Connects the general Utility class to the notifications manager without Utility naming it here:
 * an installer is registered that, given a holder object, adds and initializes a manager and
 * returns a function that schedules through it.
 */
#include "sdk/notifications/UtilityNotifications.h"

#include "engine/core/GameObject.h"
#include "sdk/core/Utility.h"
#include "sdk/notifications/GameNotificationsManager.h"
#include "sdk/notifications/NotificationManagerTemplate.h"

#include <chrono>

namespace Ostrel::Notifications {

// Numbers other than 1 and 2, negative ones included, fall back to the game alerts channel.
const char* ChannelIdFor(int channel) {
    switch (channel) {
        case 1: return NotificationManagerTemplate::ReminderChannelId;
        case 2: return NotificationManagerTemplate::NewsChannelId;
        default: return NotificationManagerTemplate::ChannelId;
    }
}

void InstallUtilityNotifications() {
    using Core::Utility;
    Utility::SetNotificationControllerInstaller([](engine::GameObject& holder) -> Utility::NotificationSchedule {
        auto* manager = holder.AddComponent<Temvik::Notifications::GameNotificationsManager>();
        // Done before the function is returned, since CreateNotification yields nothing until the
        // channels are set.
        manager->Initialize(NotificationManagerTemplate::Channels());
        engine::Ref<Temvik::Notifications::GameNotificationsManager> ref(manager);
        return [ref](const std::string& title, const std::string& body, Core::Utilities::TimeSpan delay,
                     int32_t channel) {
            Temvik::Notifications::GameNotificationsManager* m = ref.get();
            // The returned function may outlive the manager, so the reference is checked at each
            // call and the request is dropped once it is gone.
            if (!m) return;
            auto notification = m->CreateNotification();
            if (!notification) return;
            notification->title = title;
            notification->body = body;
            notification->channel = ChannelIdFor(channel);
            notification->group = notification->channel;
            notification->deliveryTime =
                NotificationManagerTemplate::clock()() +
                std::chrono::duration_cast<platform::NotificationClock::duration>(
                    std::chrono::duration<double>(delay.TotalSeconds()));
            m->ScheduleNotification(*notification);
        };
    });
}

}  // namespace Ostrel::Notifications
