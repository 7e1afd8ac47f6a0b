/*
 * Puts a gate in front of the platform's notification service: Initialize registers the channels
 * and opens it, and until then CreateNotification returns nothing. Scheduling and cancelling do
 * not look at the flag; they go straight to the shared service.
 */
#include "sdk/notifications/GameNotificationsManager.h"

namespace Temvik::Notifications {

void GameNotificationsManager::Initialize(std::vector<platform::NotificationChannel> channels) {
    platform::LocalNotifications::Instance().InitializeChannels(std::move(channels));
    m_initialized = true;
}

std::optional<platform::ScheduledNotification> GameNotificationsManager::CreateNotification() const {
    if (!m_initialized) return std::nullopt;
    return platform::ScheduledNotification{};
}

GameNotificationsManager::PendingNotification GameNotificationsManager::ScheduleNotification(
    const platform::ScheduledNotification& notification) {
    return {platform::LocalNotifications::Instance().Schedule(notification)};
}

void GameNotificationsManager::CancelAllScheduled() { platform::LocalNotifications::Instance().CancelAll(); }

}  // namespace Temvik::Notifications
