#pragma once
// Switches the automatic loggers on with the first remote-configuration
// result of the run, as the SDK's AnalyticsSettings ask.
namespace Ostrel::Core {
struct EventArgs;
}

namespace Ostrel::Fire {

class AutoAnalytics {
public:
    AutoAnalytics() = delete;

    /// Listens for the first OnRemoteConfigFechComplete; once per process
    /// (later calls do nothing). Runs when the services module is initialised.
    static void Init();
    static void OnFetch(const Core::EventArgs* args);
    /// Not listening, as at app start (tests).
    static void ResetForTests();
};

}  // namespace Ostrel::Fire
