/*
 * Adds commands with which an outside driver can record, read back and raise SDK events, send a
 * notification and inspect the developer console. sdk.listen opens a list for an event and
 * attaches a listener; each raise appends a JSON description to it, and sdk.heard returns the
 * list. The lists share one map keyed by event name, which an engine reset empties. Malformed
 * arguments that a command checks for are answered by throwing AutomationError.
 */
#include "sdk/core/SdkCoreAutomation.h"

#include "engine/core/ResetRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/runtime/Automation.h"
#include "sdk/core/CommandConsole.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/Utility.h"

#include <map>
#include <string>
#include <vector>

namespace Ostrel::Core {

namespace {

using nlohmann::json;

std::map<std::string, std::vector<json>, std::less<>>& Heard() {
    // Never destroyed: a reset may run from an exit handler, after static destruction began.
    static auto* heard = new std::map<std::string, std::vector<json>, std::less<>>();
    // Initialising this static runs the comma expression once, so the reset hook is added a single
    // time however often Heard() is called.
    static const bool resets = (engine::ResetRegistry::Add("sdk heard events", [] { heard->clear(); }), true);
    (void)resets;
    return *heard;
}

// One owner for every recording listener; the operation name is the event.
const char g_recorderOwner = 0;

std::string EventOf(const json& request) {
    auto it = request.find("event");
    if (it == request.end() || !it->is_string()) throw engine::AutomationError("'event' must be a string");
    return it->get<std::string>();
}

// Copies what it needs into JSON during the callback, so no recording points at a record that has
// since gone, such as the local one in sdk.raise.
json Describe(const EventArgs* args) {
    if (!args) return json{{"record", "none"}};
    if (const auto* console = EventArgsAs<ConsoleCommandParams>(args))
        return json{{"record", "ConsoleCommandParams"}, {"parameters", console->m_parameters}};
    if (const auto* pause = EventArgsAs<OnAppPauseEventArgs>(args))
        return json{{"record", "OnAppPauseEventArgs"}, {"nowPaused", pause->nowPaused}};
    // For other record types just the fact of the raise is kept.
    return json{{"record", "other"}};
}

}  // namespace

void RegisterSdkCoreAutomation() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    engine::Automation::AddCommand("sdk.listen", [](const json& request) {
        const std::string event = EventOf(request);
        // operator[] creates the empty list now, so sdk.heard works before the first raise.
        Heard()[event];
        // The listener captures the name by value, because the request is gone by the time it
        // runs, and looks its list up on each raise, so it goes on recording after a reset has
        // emptied the map.
        const bool added = EventSystem::RegisterEventListener(
            event, EventCallback::Bind(&g_recorderOwner, event,
                                       [event](const EventArgs* args) { Heard()[event].push_back(Describe(args)); }));
        return json{{"registered", added}};
    });
    // Utility::SendNotification from outside: {"title", "body", "delaySeconds", "channel"}.
    engine::Automation::AddCommand("sdk.notify", [](const json& request) {
        const auto text = [&](const char* key) {
            auto it = request.find(key);
            if (it == request.end() || !it->is_string()) throw engine::AutomationError(std::string("'") + key + "' must be a string");
            return it->get<std::string>();
        };
        const auto number = [&](const char* key, int64_t low, int64_t high) {
            auto it = request.find(key);
            // A missing number skips the range check and counts as 0, which lies inside both
            // ranges used below.
            if (it == request.end()) return int64_t{0};
            // The type test has to come first, before get is tried. The JSON library treats 5.0 as
            // a float, so it is refused just like "5".
            if (!it->is_number_integer() || it->get<int64_t>() < low || it->get<int64_t>() > high)
                throw engine::AutomationError(std::string("'") + key + "' must be a whole number from " +
                                              std::to_string(low) + " to " + std::to_string(high));
            return it->get<int64_t>();
        };
        // This queues the work, so the empty answer does not say that the notification was
        // scheduled. The delay may be at most 366 days, 31622400 seconds.
        Utility::SendNotification(text("title"), text("body"),
                                  Utilities::TimeSpan::FromSeconds(number("delaySeconds", 0, 366LL * 24 * 3600)),
                                  static_cast<int32_t>(number("channel", 0, 2)));
        return json::object();
    });
    engine::Automation::AddCommand("sdk.heard", [](const json& request) {
        const std::string event = EventOf(request);
        // Uses find, since operator[] would create an entry and make an unknown event look
        // listened to.
        auto it = Heard().find(event);
        if (it == Heard().end()) throw engine::AutomationError("not listening to '" + event + "' (use sdk.listen)");
        // Copied before the optional clear, which would otherwise empty the answer as well.
        json raises = it->second;
        if (request.value("clear", false)) it->second.clear();
        return json{{"raises", raises}};
    });
    engine::Automation::AddCommand("sdk.raise", [](const json& request) {
        const std::string event = EventOf(request);
        std::vector<std::string> parameters;
        if (auto it = request.find("parameters"); it != request.end()) {
            if (!it->is_array()) throw engine::AutomationError("'parameters' must be a list of strings");
            for (const json& p : *it) {
                if (!p.is_string()) throw engine::AutomationError("'parameters' must be a list of strings");
                parameters.push_back(p.get<std::string>());
            }
        }
        const ConsoleCommandParams record(std::move(parameters));
        EventSystem::CallEvent(event, &record);
        return json::object();
    });
    engine::Automation::AddCommand("sdk.console", [](const json&) {
        json answer{{"open", CommandConsole::IsOpen()}, {"hint", CommandConsole::hintText()}};
        // "text" and "focused" appear in the answer only while the input field exists.
        if (engine::ui::InputField* field = CommandConsole::inputField.get()) {
            answer["text"] = field->text();
            answer["focused"] = field->isFocused();
        }
        return answer;
    });
}

}  // namespace Ostrel::Core
