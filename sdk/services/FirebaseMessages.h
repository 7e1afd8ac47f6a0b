#pragma once
// Connects the SDK to the push-messaging service: subscribes the device to the
// remote-configuration topic when a token arrives and hands every message to
// the SDK's listeners. Both notifications arrive on the service's thread;
// listeners that touch the engine hand their work to the main-thread queue.
#include "platform/app/ServiceEvent.h"
#include "platform/push/PushService.h"

#include <functional>
#include <string>
#include <vector>

namespace Ostrel::Fire {

using FirebaseMessage = platform::PushMessage;

class FirebaseMessages {
public:
    using MessageCallback = std::function<void(const FirebaseMessage&)>;

    FirebaseMessages() = delete;

    /// Listeners of every message, in subscription order; subscribe and
    /// unsubscribe from any thread.
    inline static platform::ServiceEvent<const FirebaseMessage&> OnMessageReceived{"OnMessageReceived"};
    /// Handlers added by AddFCMIntValueHandler (set up at start-up; not locked).
    inline static std::vector<MessageCallback> onMessageReceivedCallbacks;

    /// Subscribes the token and message handlers to the push service of the
    /// started hosted services (or the one given). A second Init while
    /// connected changes nothing.
    static void Init();
    static void Init(platform::PushService& service);
    /// Unsubscribes both handlers and empties onMessageReceivedCallbacks; the
    /// subscribers of OnMessageReceived stay.
    static void ClearCallbacks();
    static bool IsConnected();

    static void AddFCMIntValueHandler(const std::string& valueName, std::function<void(int)> handler);
    /// Calls `handler` with the value of `valueName` when the message has it.
    /// Throws std::invalid_argument (std::out_of_range) when it is not a
    /// decimal 32-bit integer.
    static void TryDeserializeIntValue(const FirebaseMessage& message, const std::string& valueName,
                                       const std::function<void(int)>& handler);

    static void OnTokenReceivedHandler(const std::string& token);
    static void OnMessageReceivedHandler(const FirebaseMessage& message);

    /// Disconnects and forgets all listeners (tests).
    static void ResetForTests();
};

}  // namespace Ostrel::Fire
