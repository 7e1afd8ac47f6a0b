#pragma once
// Logs every ad impression with its revenue.
namespace Ostrel::Core {
struct EventArgs;
}

namespace Ostrel::Fire {

class AdvertisingAnalytics {
public:
    AdvertisingAnalytics() = delete;
    static void Enable();
    static void OnImpression(const Core::EventArgs* args);
};

}  // namespace Ostrel::Fire
