/*
 * Clears PlayerPrefs, passes local notifications to an installable scheduler on the main thread,
 * and formats and filters development logs. SetNotificationControllerInstaller stores a factory;
 * SendNotification queues an action that builds the holder object on demand and calls the schedule
 * function the factory returned. The logging overloads all end in one function, which asks
 * DevLogPasses before it prints.
 */
#include "sdk/core/Utility.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/core/CustomColor.h"
#include "sdk/core/GameConfig.h"
#include "sdk/core/MainThreadQueue.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace Ostrel::Core {

namespace {

// Guards g_installer alone; the holder and the schedule function are touched on the main thread
// without a lock.
std::mutex g_installerMutex;
Utility::NotificationControllerInstaller g_installer;

engine::Color ColorOf(VerbosityLevel level) {
    switch (level) {
        case VerbosityLevel::Error: return CustomColor::error;
        case VerbosityLevel::Warning: return CustomColor::warning;
        case VerbosityLevel::Info: return CustomColor::info;
        case VerbosityLevel::Debug:
        case VerbosityLevel::Details:
        case VerbosityLevel::None: break;
    }
    return engine::Color::white();
}

// Clamping keeps each channel within two hex digits. Halves round up here: 0.5 gives 127.5 and so
// 128.
int Channel255(float value) {
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<int>(std::lround(clamped * 255.0f));
}

}  // namespace

// Values that Prefs has already cached in memory stay readable there until its caches are reset.
void Utility::ClearAllPrefs() { engine::PlayerPrefs::DeleteAll(); }

void Utility::SetNotificationControllerInstaller(NotificationControllerInstaller installer) {
    std::lock_guard lock(g_installerMutex);
    // A new installer does not replace a live controller: EnsureNotificationController returns
    // early while holder and schedule function both exist.
    g_installer = std::move(installer);
}

// Main thread: makes the persistent holder with the notification components.
void Utility::EnsureNotificationController() {
    if (notificationControllerObject && notificationController) return;
    NotificationControllerInstaller installer;
    {
        std::lock_guard lock(g_installerMutex);
        // Copied so that the installer runs outside the lock; it could then call the setter itself
        // without deadlocking.
        installer = g_installer;
    }
    // Leaves before a holder is made, so a later call can try again once an installer is set.
    if (!installer) return;
    engine::GameObject* holder = notificationControllerObject.get();
    if (!holder) {
        holder = engine::GameObject::Create(kNotificationObjectName);
        engine::DontDestroyOnLoad(holder);
        notificationControllerObject = holder;
    }
    // Also reached when the holder is alive but the schedule function is empty; the installer then
    // runs again on the same holder.
    notificationController = installer(*holder);
}

void Utility::SendNotification(const std::string& title, const std::string& body, Utilities::TimeSpan delay,
                               int32_t channel) {
    // Engine objects are made on the main thread; from elsewhere that step moves
    // into the queued action.
    if (MainThreadQueue::IsMainThread()) EnsureNotificationController();
    // Captures copies, because the caller's strings may be gone when the queue runs the action.
    MainThreadQueue::Enqueue([title, body, delay, channel] {
        // Needed even after the call above: the sender may have been on another thread, or an
        // installer may have been set in the meantime.
        EnsureNotificationController();
        if (!notificationController) {
            engine::Debug::LogWarning("[Utility] no local-notification module is installed; \"", title,
                                      "\" is not scheduled");
            return;
        }
        notificationController(title, body, delay, channel);
    });
}

std::string Utility::StringColorFormat(const engine::Color& color, std::string_view text) {
    if constexpr (!kDevelopmentLogging) return std::string(text);
    // Eight hex digits and the terminator take 9 bytes. Opaque red around "x" gives
    // <color=#FF0000FF>x</color>.
    char hex[10];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", Channel255(color.r), Channel255(color.g), Channel255(color.b),
                  Channel255(color.a));
    return "<color=#" + std::string(hex) + ">" + std::string(text) + "</color>";
}

std::string Utility::StringColorFormat(VerbosityLevel level, std::string_view text) {
    if constexpr (!kDevelopmentLogging) return std::string(text);
    return StringColorFormat(ColorOf(level), text);
}

bool Utility::DevLogPasses(std::string_view category, VerbosityLevel level) {
    if constexpr (!kDevelopmentLogging) return false;
    if (level == VerbosityLevel::None) return false;
    // Checked before the configuration is fetched, so these categories stay suppressed even when
    // it fails to load.
    if (ignoredCategories.find(category) != ignoredCategories.end()) return false;
    try {
        const GameConfig& config = GameConfig::Instance();
        // Compares the enum's numeric values, so reordering VerbosityLevel would change what gets
        // logged.
        if (static_cast<int>(level) < static_cast<int>(config.logVerbosityLevel)) return false;
        for (const std::string& ignored : config.ignoredCategories)
            if (ignored == category) return false;
    } catch (const GameConfigLoadError&) {
        // Without a configuration everything passes (GameConfig logs the failure).
    }
    return true;
}

void Utility::DevDebugLog(std::string_view message, std::string_view category, VerbosityLevel level) {
    if constexpr (!kDevelopmentLogging) return;
    if (!DevLogPasses(category, level)) return;
    switch (level) {
        case VerbosityLevel::Error: engine::Debug::LogError("[", category, "] ", message); break;
        case VerbosityLevel::Warning: engine::Debug::LogWarning("[", category, "] ", message); break;
        case VerbosityLevel::Info: engine::Debug::Log("[", category, "] ", message); break;
        // Takes Debug and Details; None was already turned away by DevLogPasses.
        default: engine::Debug::LogDebug("[", category, "] ", message); break;
    }
}

void Utility::DevDebugLog(std::string_view message, VerbosityLevel level, std::string_view category) {
    DevDebugLog(message, category, level);
}

// The engine log is plain text: the colour is for on-screen logs only.
void Utility::DevDebugLog(std::string_view message, const engine::Color&, std::string_view category,
                          VerbosityLevel level) {
    DevDebugLog(message, category, level);
}

}  // namespace Ostrel::Core
