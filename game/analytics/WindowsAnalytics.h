#pragma once
// Windows opened and closed: "window" with "opened" or "closed" = the window's
// name. An empty name logs nothing. Callable from any thread.
#include <string>

namespace saltmarrow {

class WindowsAnalytics {
public:
    static void Showed(const std::string& window);
    static void Closed(const std::string& window);
};

}  // namespace saltmarrow
