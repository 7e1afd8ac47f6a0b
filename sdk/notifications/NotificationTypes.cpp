/*
 * Registers the notification classes under the names by which they are looked up. The components
 * and the Params record go into the registry passed in, while the settings block goes into the
 * separate registry for remote settings, which is reached statically.
 */
#include "sdk/notifications/NotificationTypes.h"

#include "engine/serialize/TypeRegistry.h"
#include "sdk/notifications/GameNotification.h"
#include "sdk/notifications/GameNotificationsManager.h"
#include "sdk/notifications/NotificationManagerTemplate.h"
#include "sdk/notifications/NotificationSettings.h"
#include "sdk/services/RemoteSettingsRegistry.h"

namespace Temvik::Notifications {

void RegisterNotificationTypes(engine::TypeRegistry& r) {
    r.RegisterComponent<NotificationMain>("NotificationMain");
    r.RegisterComponent<GameNotificationsManager>("GameNotificationsManager");
    r.RegisterComponent<Ostrel::Notifications::NotificationManagerTemplate>("NotificationManagerTemplate");
    r.RegisterRecord<NotificationSettings::Params>("NotificationSettings.Params");
    Ostrel::Fire::RemoteSettingsRegistry::Register<NotificationSettings>("NotificationSettings");
}

}  // namespace Temvik::Notifications
