/*
 * Schedules simple local notifications and keeps one object alive to look after them.
 * GameNotification is stateless and passes requests straight to the platform service.
 * NotificationMain claims the shared slot in Awake, survives scene loads, hands over due
 * notifications from Update and cancels everything when the application resumes. Both work on the
 * same service instance, so a cancel through either one reaches what the other scheduled.
 */
#include "sdk/notifications/GameNotification.h"

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "platform/notifications/LocalNotifications.h"

#include <chrono>

namespace Temvik::Notifications {

namespace {
const char* IconName(GameNotification::Icon icon) {
    switch (icon) {
    case GameNotification::Icon::Bell: return "bell";
    case GameNotification::Icon::Clock: return "clock";
    case GameNotification::Icon::Event: return "event";
    case GameNotification::Icon::Heart: return "heart";
    case GameNotification::Icon::Message: return "message";
    case GameNotification::Icon::Star: return "star";
    }
    // Reached only when a number outside the enum was cast to Icon.
    return "bell";
}
}  // namespace

// The colour is accepted but ignored. The delay may have a fraction: it is taken as seconds in a
// double, then cut to the clock's own tick.
void GameNotification::ScheduleNotification(double delaySeconds, const std::string& title, const std::string& message,
                                            engine::Color, Icon icon) {
    platform::ScheduledNotification n;
    n.title = title;
    n.body = message;
    n.smallIcon = IconName(icon);
    n.deliveryTime = platform::NotificationClock::now() +
                     std::chrono::duration_cast<platform::NotificationClock::duration>(std::chrono::duration<double>(delaySeconds));
    platform::LocalNotifications::Instance().Schedule(n);
}

void GameNotification::ClearNotifications() { platform::LocalNotifications::Instance().CancelAll(); }

void NotificationMain::Awake() {
    // A second copy, for example one placed in a later scene, fails the claim and removes its
    // whole game object, so the first one stays in charge.
    if (!Instance.Claim(this)) engine::Destroy(gameObject());
}

void NotificationMain::Start() { engine::DontDestroyOnLoad(gameObject()); }

void NotificationMain::OnDestroy() { Instance.Clear(this); }

void NotificationMain::OnApplicationPause(bool paused) {
    if (!paused) ClearNotifications();
}

void NotificationMain::ClearNotifications() { platform::LocalNotifications::Instance().CancelAll(); }

void NotificationMain::Update() {
    // Unscaled time keeps deliveries coming when the game slows or stops its time scale.
    m_sinceDelivery += engine::Time::unscaledDeltaTime();
    if (m_sinceDelivery < deliveryInterval) return;
    // The excess is dropped, not carried over: with an interval of 1.0 and frames of 0.4 seconds,
    // a delivery comes on every third frame, 1.2 seconds apart.
    m_sinceDelivery = 0;
    platform::LocalNotifications::Instance().DeliverDue(platform::NotificationClock::now());
}

NotificationMain* NotificationMain::Create() {
    // Makes repeated calls harmless: they return the running object and load nothing.
    if (NotificationMain* running = Instance.get()) return running;
    engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab(kPrefab);
    if (!prefab) {
        engine::Debug::LogWarning("Notifications: no prefab ", kPrefab);
        return nullptr;
    }
    engine::GameObject* made = engine::Instantiate(prefab);
    made->SetName(prefab->name());
    // Made before the first scene, whose load would otherwise take it along before it starts.
    engine::DontDestroyOnLoad(made);
    return made->GetComponent<NotificationMain>();
}

void NotificationMain::Reflect(engine::TypeBuilder<NotificationMain>& t) {
    t.Field("deliveryInterval", &NotificationMain::deliveryInterval);
    t.Operation("ClearNotifications", &NotificationMain::ClearNotifications);
    t.Operation("ScheduleNotifications", &NotificationMain::ScheduleNotifications);
}

}  // namespace Temvik::Notifications
