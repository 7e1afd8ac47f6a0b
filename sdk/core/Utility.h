#pragma once
// Small SDK helpers: clearing the key-value store, sending a local notification
// from any thread, and development logging.
//
// Development logging (DevDebugLog, StringColorFormat markup) exists in
// development builds only; a build made with SALTMARROW_RELEASE_BUILD defined
// compiles it to nothing. It prints messages at or above the configuration's
// logVerbosityLevel whose category is not ignored.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "sdk/core/DateTime.h"
#include "sdk/core/GameConfigTypes.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace Ostrel::Core {

class Utility {
public:
    /// Schedules one local notification (title, body, delay, channel).
    using NotificationSchedule =
        std::function<void(const std::string& title, const std::string& body, Utilities::TimeSpan delay, int32_t channel)>;
    /// Adds the notification components to the holder object and returns how
    /// to schedule through them. The local-notification module installs one.
    using NotificationControllerInstaller = std::function<NotificationSchedule(engine::GameObject& holder)>;

    static constexpr const char* kNotificationObjectName = "NotificationControllerObject";
    static constexpr const char* kDefaultCategory = "DefaultCategory";

    inline static engine::Ref<engine::GameObject> notificationControllerObject;
    inline static NotificationSchedule notificationController;
    /// Development-log categories to suppress, besides the configuration's list.
    inline static std::set<std::string, std::less<>> ignoredCategories;

    Utility() = delete;

    /// Deletes every key of the key-value store.
    static void ClearAllPrefs();

    /// Schedules a local notification; callable from any thread (the work runs
    /// through the main-thread queue). Logged and dropped while no notification
    /// module is installed.
    static void SendNotification(const std::string& title, const std::string& body, Utilities::TimeSpan delay,
                                 int32_t channel = 0);
    static void SetNotificationControllerInstaller(NotificationControllerInstaller installer);

    /// Rich-text colour markup around `text` in development builds; the text unchanged in release builds.
    static std::string StringColorFormat(const engine::Color& color, std::string_view text);
    static std::string StringColorFormat(VerbosityLevel level, std::string_view text);

    static void DevDebugLog(std::string_view message, std::string_view category = kDefaultCategory,
                            VerbosityLevel level = VerbosityLevel::Debug);
    static void DevDebugLog(std::string_view message, VerbosityLevel level, std::string_view category = kDefaultCategory);
    static void DevDebugLog(std::string_view message, const engine::Color& color,
                            std::string_view category = kDefaultCategory, VerbosityLevel level = VerbosityLevel::Debug);
    /// True when DevDebugLog would print a message of this category and level.
    static bool DevLogPasses(std::string_view category, VerbosityLevel level);
    static constexpr bool kDevelopmentLogging =
#ifdef SALTMARROW_RELEASE_BUILD
        false;
#else
        true;
#endif

private:
    static void EnsureNotificationController();
};

}  // namespace Ostrel::Core
