#pragma once
// The working remote-configuration service: fetches from a backend (local
// file or HTTP) on its own thread, keeps fetched and active values apart,
// honours the cache expiration and the backend's throttling. Activated values
// belong to the run: each app start activates afresh, so settings blocks are
// always set up once values exist.
#include "platform/app/ServiceThread.h"
#include "platform/remoteconfig/RemoteConfigBackend.h"
#include "platform/remoteconfig/RemoteConfigService.h"

#include <memory>
#include <mutex>

namespace platform {

class RemoteConfigClient : public RemoteConfigService {
public:
    /// Milliseconds since the epoch; tests pass their own.
    using Clock = std::function<int64_t()>;

    explicit RemoteConfigClient(std::unique_ptr<RemoteConfigBackend> backend, Clock clock = {});
    ~RemoteConfigClient() override;

    void FetchAsync(std::chrono::seconds cacheExpiration, FetchDone done) override;
    void ActivateAsync(ActivateDone done) override;
    ConfigValue GetValue(const std::string& key) const override;
    std::vector<std::string> GetKeys() const override;
    ConfigInfo info() const override;
    void SetDefaults(std::map<std::string, std::string> defaults) override;
    bool CheckAvailable(std::string* why) const override;

    /// Blocks until queued fetches and activations are done (tests, tools).
    bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    /// Number of times the backend was actually asked.
    int backendFetchCount() const;
    const RemoteConfigBackend& backend() const { return *m_backend; }

private:
    void RunFetch(std::chrono::seconds cacheExpiration);

    struct Fetched {
        bool present = false;
        ConfigDocument values;
        std::string version;
        int64_t timeMs = 0;
        bool activated = false;
    };

    Clock m_clock;
    std::unique_ptr<RemoteConfigBackend> m_backend;
    mutable std::mutex m_mutex;
    ConfigDocument m_active;
    ConfigDocument m_defaults;
    Fetched m_fetched;
    ConfigInfo m_info;
    int m_backendFetches = 0;
    ServiceThread m_thread{"remote-config"};  // last: stops before the state above goes
};

}  // namespace platform
