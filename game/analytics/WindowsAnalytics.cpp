/*
 * Both calls share one event name and differ in the parameter key; the window's name is the value.
 */
#include "game/analytics/WindowsAnalytics.h"

#include "game/analytics/QueuedEvent.h"

namespace saltmarrow {

void WindowsAnalytics::Showed(const std::string& window) {
    if (!window.empty()) LogQueuedEvent("window", "opened", window);
}

void WindowsAnalytics::Closed(const std::string& window) {
    if (!window.empty()) LogQueuedEvent("window", "closed", window);
}

}  // namespace saltmarrow
