/*
 * Shows one notification at a time through libnotify, connecting on the first call and
 * disconnecting on destruction only if that connection was made.
 */
#include "platform/notifications/LocalNotifications.h"

#include <libnotify/notify.h>

namespace platform {

DesktopNotificationPresenter::~DesktopNotificationPresenter() {
    if (m_initialised) notify_uninit();
}

bool DesktopNotificationPresenter::Show(const ScheduledNotification& n, std::string& error) {
    if (!m_initialised) {
        // A failed start leaves m_initialised false, so the next call tries again.
        if (!notify_init(m_appName.c_str())) {
            error = "cannot reach the session bus";
            return false;
        }
        m_initialised = true;
    }
    NotifyNotification* note = notify_notification_new(n.title.c_str(), n.body.c_str(), "dialog-information");
    if (!n.channel.empty()) notify_notification_set_category(note, n.channel.c_str());
    GError* failure = nullptr;
    const bool shown = notify_notification_show(note, &failure);
    if (!shown) error = failure && failure->message ? failure->message : "no notification service answered";
    // A filled GError belongs to the caller; error holds its own copy of the text by now.
    if (failure) g_error_free(failure);
    g_object_unref(G_OBJECT(note));
    return shown;
}

}  // namespace platform
