#pragma once
// Logs level starts and ends from scene changes, from the event bus's level
// events, or from two custom event names, as the SDK's AnalyticsSettings say.
#include <string>

namespace Ostrel::Core {
struct EventArgs;
}

namespace Ostrel::Fire {

class SceneAnalytics {
public:
    inline static bool levelComplete = true;
    inline static std::string currentStartedScene;

    SceneAnalytics() = delete;

    static void Enable();
    /// False (and nothing done) while autoLogScene is on; otherwise stops
    /// listening to the events of the current hook type.
    static bool Disable();

    static void OnSceneChanged(const Core::EventArgs* args);
    static void OnLevelStart(const Core::EventArgs* args);
    static void OnLevelEnd(const Core::EventArgs* args);

    static void ResetForTests();

private:
    static void LogStart(const std::string& name);
    static void LogEnd(const std::string& name, bool success);
};

}  // namespace Ostrel::Fire
