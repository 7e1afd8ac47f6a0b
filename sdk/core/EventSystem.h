#pragma once
// The SDK's process-wide publish/subscribe hub. Events are addressed by name;
// every operation exists for an OstrelEvent value (turned into its name) and
// for a plain string. Main thread only: nothing here is locked.
//
// Additions and removals asked for by the listeners of an event while it is
// being raised are queued and applied when the raise ends, so a raise always
// walks an unchanging list: listeners added during a raise are first called by
// the next one, listeners removed during a raise are still called for this one.
#include "sdk/core/EventArgs.h"
#include "sdk/core/EventCallback.h"
#include "sdk/core/OstrelEvent.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Core {

/// Raised by CallEvent when the event is already being raised further up the
/// stack: a raise may not re-enter itself. It reaches the listener that raised.
class EventSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EventSystem {
public:
    EventSystem() = delete;

    /// True if the event was added now, false if it was already registered.
    static bool RegisterEvent(OstrelEvent event);
    static bool RegisterEvent(std::string_view event);

    /// The event has a listener list (possibly empty).
    static bool IsEventRegistered(OstrelEvent event);
    static bool IsEventRegistered(std::string_view event);

    /// The event is registered and has at least one listener.
    static bool HasEventListeners(OstrelEvent event);
    static bool HasEventListeners(std::string_view event);

    /// True if the callback was added now or its addition was queued. An unknown
    /// event is registered first, unless shouldRegister is false (then false).
    static bool RegisterEventListener(OstrelEvent event, const EventCallback& callback, bool shouldRegister = true);
    static bool RegisterEventListener(std::string_view event, const EventCallback& callback,
                                      bool shouldRegister = true);

    /// True if the callback was removed now (the first matching entry) or its
    /// removal was queued. The event stays registered.
    static bool UnRegisterEventListener(OstrelEvent event, const EventCallback& callback);
    static bool UnRegisterEventListener(std::string_view event, const EventCallback& callback);

    /// Calls the event's listeners in registration order with the same record.
    /// A listener that fails is logged and ends the raise; queued changes are
    /// still applied. Unknown events and events without listeners do nothing.
    static void CallEvent(OstrelEvent event, const EventArgs* args = nullptr);
    static void CallEvent(std::string_view event, const EventArgs* args = nullptr);
    static void CallEvent(OstrelEvent event, const EventArgs& args) { CallEvent(event, &args); }
    static void CallEvent(std::string_view event, const EventArgs& args) { CallEvent(event, &args); }

    // --- inspection, for tools and tests ---
    static bool IsEventInProgress(std::string_view event);
    /// Number of actions queued by the raise in progress; empty when not being raised.
    static std::optional<size_t> DeferredActionCount(std::string_view event);
    static size_t ListenerCount(std::string_view event);
    /// Names of the events that have at least one live listener, sorted.
    static std::vector<std::string> EventsWithListeners();
    /// Back to the empty tables of program start. Refused (false) during a raise.
    static bool Reset();
};

}  // namespace Ostrel::Core
