/*
 * Publishes the settings block through a shared Instance and hands out its three notifications,
 * each null when there is no instance or its Day is not above zero. The pointers refer into
 * Instance, so they must not outlive it.
 */
#include "sdk/notifications/NotificationSettings.h"

#include "engine/serialize/TypeRegistry.h"

namespace Temvik::Notifications {

void NotificationSettings::Params::Reflect(engine::TypeBuilder<Params>& t) {
    t.Field("Title", &Params::Title);
    t.Field("Message", &Params::Message);
    t.Field("Day", &Params::Day);
    t.Field("Hour", &Params::Hour);
    t.Field("Minute", &Params::Minute);
}

void NotificationSettings::Reflect(engine::TypeBuilder<NotificationSettings>& t) {
    t.Field("First", &NotificationSettings::First);
    t.Field("Second", &NotificationSettings::Second);
    t.Field("Third", &NotificationSettings::Third);
}

void NotificationSettings::Setup() {
    RemoteSettingsBase::Setup();
    // Set again after the base class has done its setup, so the getters read from this object.
    Instance = Self<NotificationSettings>();
}

const NotificationSettings::Params* NotificationSettings::GetFirstNotification() {
    return Instance ? IfOn(&Instance->First) : nullptr;
}
const NotificationSettings::Params* NotificationSettings::GetSecondNotification() {
    return Instance ? IfOn(&Instance->Second) : nullptr;
}
const NotificationSettings::Params* NotificationSettings::GetThirdNotification() {
    return Instance ? IfOn(&Instance->Third) : nullptr;
}

}  // namespace Temvik::Notifications
