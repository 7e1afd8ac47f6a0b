#pragma once
// Remote values fetched over HTTP(S) as one JSON document. Conditional
// requests (If-None-Match) make an unchanged document cheap; HTTP 429, or a
// 503 with Retry-After, is reported as throttled; TLS is verified.
#include "platform/remoteconfig/RemoteConfigBackend.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace engine {
class WebRequest;
}

namespace platform {

class HttpConfigBackend : public RemoteConfigBackend {
public:
    struct Options {
        std::string url;
        double timeoutSeconds = 10;
        double connectTimeoutSeconds = 5;
        std::filesystem::path caFile;           // extra CA bundle for self-hosted servers
        int64_t defaultRetryAfterSeconds = 60;  // a 429 without Retry-After
    };

    explicit HttpConfigBackend(Options options);

    BackendFetch Fetch(const std::string& knownVersion) override;
    void Cancel() override;
    bool CheckAvailable(std::string* why) const override;
    std::string describe() const override { return m_options.url; }

private:
    Options m_options;
    std::mutex m_mutex;
    std::shared_ptr<engine::WebRequest> m_inFlight;
    bool m_cancelled = false;  // shutting down: no new request gets through
};

}  // namespace platform
