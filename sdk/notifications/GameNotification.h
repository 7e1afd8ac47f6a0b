#pragma once
// The game's wrappers over the local-notification service: the simple plug-in
// (a title and message with the app icon after a delay) and the object that
// cancels pending notifications whenever the player comes back to the game.
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Temvik::Notifications {

class GameNotification {
public:
    enum class Icon { Bell = 0, Clock = 1, Event = 2, Heart = 3, Message = 4, Star = 5 };

    static void ScheduleNotification(double delaySeconds, const std::string& title, const std::string& message,
                                     engine::Color iconColor, Icon icon);
    static void ClearNotifications();
    static void RegisterForNotification() {}
    static void UnregisterFromNotification() {}
};

class NotificationMain : public engine::Component {
public:
    static constexpr const char* kPrefab = "Resources/Prefabs/Notifications/NotificationMain";
    static inline engine::InstanceSlot<NotificationMain> Instance;
    /// How often (real seconds) due notifications are handed to the desktop while the game runs.
    float deliveryInterval = 1.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void ClearNotifications();
    void ScheduleNotifications() {}

    /// Makes the process's object from its prefab unless one runs.
    static NotificationMain* Create();

    static void Reflect(engine::TypeBuilder<NotificationMain>& t);

private:
    float m_sinceDelivery = 0;
};

}  // namespace Temvik::Notifications
