#pragma once
// The push-messaging service as the game sees it: a registration token, topic
// subscriptions and incoming messages, both notifications raised on the
// service's own thread (hand main-thread work over to the main thread).
#include "platform/app/ServiceEvent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform {

struct PushMessage {
    std::string messageId;
    std::string from;   // "/topics/<topic>" for topic messages
    std::string topic;  // empty for a message sent to this device's token
    std::map<std::string, std::string> data;
    std::string notificationTitle;
    std::string notificationBody;
    int64_t sentTimeMs = 0;
};

class PushService {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;

    PushService();
    virtual ~PushService();
    PushService(const PushService&) = delete;
    PushService& operator=(const PushService&) = delete;

    /// True while `service` exists: holders of a plain pointer (the SDK's
    /// messaging wrapper) check before they unsubscribe at shut-down.
    static bool IsAlive(const PushService* service);

    /// Raised with the device token once a handler is there (again after all
    /// handlers were removed and one is added).
    ServiceEvent<const std::string&> tokenReceived{"push token"};
    /// Raised for each message for this device or a subscribed topic.
    ServiceEvent<const PushMessage&> messageReceived{"push message"};

    virtual void SubscribeAsync(const std::string& topic, Done done = {}) = 0;
    virtual void UnsubscribeAsync(const std::string& topic, Done done = {}) = 0;
    virtual bool IsSubscribed(const std::string& topic) const = 0;
    virtual std::string token() const = 0;
    virtual bool CheckAvailable(std::string* why) const = 0;
};

/// Topic names as push services accept them: 1 to 900 of [A-Za-z0-9-_.~%].
bool IsValidTopicName(const std::string& topic);

}  // namespace platform
