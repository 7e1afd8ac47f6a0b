/*
 * Links the push service to the SDK's listeners. Init stores the service and subscribes two static
 * handlers: a token leads to the topic subscription, and a message goes first to OnMessageReceived
 * and then to the callbacks added by AddFCMIntValueHandler. The mutex covers the connection state
 * but not the callback list, so handlers have to be added before messages start to arrive.
 */
#include "sdk/services/FirebaseMessages.h"

#include "platform/remoteconfig/HostedServices.h"
#include "sdk/services/FirebaseBase.h"
#include "sdk/services/MessagingConsts.h"

#include <charconv>
#include <mutex>
#include <stdexcept>

namespace Ostrel::Fire {
namespace {

// Guards g_service and both subscription ids, which the service's thread and the code that
// connects or disconnects share.
std::mutex g_mutex;
platform::PushService* g_service = nullptr;
platform::SubscriptionId g_tokenSubscription = 0;
platform::SubscriptionId g_messageSubscription = 0;

}  // namespace

void FirebaseMessages::Init() {
    platform::HostedServices* app = FirebaseBase::app;
    if (app && platform::HostedServices::IsAlive(app)) Init(app->push());
}

void FirebaseMessages::Init(platform::PushService& service) {
    std::lock_guard lock(g_mutex);
    // Subscribing twice would deliver each message twice and overwrite the ids that ClearCallbacks
    // needs.
    if (g_service) return;
    g_service = &service;
    g_tokenSubscription = service.tokenReceived.Subscribe(&FirebaseMessages::OnTokenReceivedHandler);
    g_messageSubscription = service.messageReceived.Subscribe(&FirebaseMessages::OnMessageReceivedHandler);
}

void FirebaseMessages::ClearCallbacks() {
    {
        std::lock_guard lock(g_mutex);
        // At shut-down the services may already be gone.
        if (g_service && platform::PushService::IsAlive(g_service)) {
            g_service->tokenReceived.Unsubscribe(g_tokenSubscription);
            g_service->messageReceived.Unsubscribe(g_messageSubscription);
        }
        // Forgotten even when the service is gone, so that a later Init can connect again.
        g_service = nullptr;
    }
    onMessageReceivedCallbacks.clear();
}

bool FirebaseMessages::IsConnected() {
    std::lock_guard lock(g_mutex);
    return g_service != nullptr;
}

void FirebaseMessages::OnTokenReceivedHandler(const std::string&) {
    platform::PushService* service = nullptr;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock, which is released before the call into the service; a call back
        // into this class would otherwise block on the mutex.
        service = g_service;
    }
    if (service && platform::PushService::IsAlive(service)) service->SubscribeAsync(MessagingConsts::Topics::RemoteConfigPush);
}

void FirebaseMessages::OnMessageReceivedHandler(const FirebaseMessage& message) {
    if (OnMessageReceived.size() > 0) OnMessageReceived.Raise(message);
    // A handler that throws ends this message's dispatch; the service logs it.
    const std::vector<MessageCallback> callbacks = onMessageReceivedCallbacks;
    // The loop runs over a copy, so a callback may add or clear handlers without invalidating the
    // iteration.
    for (const MessageCallback& callback : callbacks)
        if (callback) callback(message);
}

void FirebaseMessages::AddFCMIntValueHandler(const std::string& valueName, std::function<void(int)> handler) {
    onMessageReceivedCallbacks.push_back([valueName, handler = std::move(handler)](const FirebaseMessage& message) {
        TryDeserializeIntValue(message, valueName, handler);
    });
}

void FirebaseMessages::TryDeserializeIntValue(const FirebaseMessage& message, const std::string& valueName,
                                              const std::function<void(int)>& handler) {
    auto it = message.data.find(valueName);
    // A message without the key is normal and ends quietly; only a present but unreadable value
    // throws.
    if (it == message.data.end()) return;
    const std::string& text = it->second;
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but no plus, so a leading plus is skipped: "+12" gives 12.
    if (begin != end && *begin == '+') ++begin;
    auto [stop, error] = std::from_chars(begin, end, value);
    // "2147483648" is one above the largest 32-bit int and ends here.
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("push value \"" + valueName + "\" is out of range: " + text);
    // The number must fill the whole text: "12a" stops at the "a" and throws, as do an empty text
    // and a lone "+".
    if (error != std::errc() || stop != end || begin == end)
        throw std::invalid_argument("push value \"" + valueName + "\" is not an integer: " + text);
    if (handler) handler(value);
}

void FirebaseMessages::ResetForTests() {
    ClearCallbacks();
    OnMessageReceived.Clear();
}

}  // namespace Ostrel::Fire
