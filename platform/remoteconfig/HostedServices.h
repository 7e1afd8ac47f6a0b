#pragma once
// The hosted-service "app": remote configuration, analytics and push messages
// together, with the dependency check the game runs before using them. The
// backends are chosen by "<data folder>/services.json" (all optional):
//   { "remoteConfig": { "backend": "local" | "http", "file": "remote_config.json",
//                       "url": "https://...", "timeoutSeconds": 10, "caFile": "" },
//     "analytics":    { "database": "analytics.sqlite", "collectorUrl": "",
//                       "batchSize": 100, "uploadIntervalSeconds": 30, "caFile": "" },
//     "push":         { "folder": "push", "pollIntervalSeconds": 0.2 } }
// and the environment: SALTMARROW_REMOTE_CONFIG_URL (HTTP backend at that
// address), SALTMARROW_ANALYTICS_COLLECTOR (upload to that address).
// Relative paths are taken inside the data folder.
#include "platform/analytics/AnalyticsClient.h"
#include "platform/app/ServiceThread.h"
#include "platform/push/PushService.h"
#include "platform/remoteconfig/HttpConfigBackend.h"
#include "platform/remoteconfig/RemoteConfigService.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

/// Numbering as hosted-service SDKs report it; 0 is the only good one.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdating = 5,
    UnavailableUpdaterequired = 6,
    UnavailableOther = 7,
};

const char* ToString(DependencyStatus status);

class HostedServices {
public:
    struct Options {
        std::string remoteConfigBackend = "local";  // "local" or "http"
        std::filesystem::path remoteConfigFile;     // local backend
        HttpConfigBackend::Options remoteConfigHttp;
        AnalyticsOptions analytics;
        std::filesystem::path pushFolder;
        double pushPollIntervalSeconds = 0.2;

        /// Defaults, then services.json, then the environment.
        static Options Load();
    };

    HostedServices(std::unique_ptr<RemoteConfigService> remoteConfig, std::unique_ptr<AnalyticsService> analytics,
                   std::unique_ptr<PushService> push);
    ~HostedServices();
    HostedServices(const HostedServices&) = delete;
    HostedServices& operator=(const HostedServices&) = delete;

    /// True while `services` exists (plain pointers to it are checked at shut-down).
    static bool IsAlive(const HostedServices* services);

    static std::unique_ptr<HostedServices> Create(const Options& options);

    /// The process-wide instance, made from Options::Load() on first use.
    static HostedServices& DefaultInstance();
    /// Replaces (or with nullptr drops) the process-wide instance (app start-up, tests).
    static void SetDefaultInstance(std::unique_ptr<HostedServices> services);

    /// Checks that every backend can be opened; `done` runs on a service thread.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    /// The same, synchronously; `why` names the first backend that failed.
    DependencyStatus CheckDependencies(std::string* why) const;

    RemoteConfigService& remoteConfig() { return *m_remoteConfig; }
    AnalyticsService& analytics() { return *m_analytics; }
    PushService& push() { return *m_push; }

private:
    std::unique_ptr<RemoteConfigService> m_remoteConfig;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<PushService> m_push;
    ServiceThread m_thread{"service-check"};
};

}  // namespace platform
