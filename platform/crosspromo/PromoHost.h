#pragma once
// Where the cross-promotion catalogue and the promoted games' pictures and clips
// come from. The publisher's host is reached over http(s) through the engine's
// web requests; for development and machines without a network the game ships a
// catalogue of its own under <assets>/CrossPromo, addressed as
// "bundle://CrossPromo/...". Nothing else is fetched: other schemes fail with a
// clear error, bundled paths stay inside the CrossPromo folder, and every body
// has a size limit. A file download lands in place only once it is complete.
#include "engine/net/Picture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class WebRequest;
}

namespace platform {

struct PromoRequest {
    enum class Body { Text, Picture, File };
    std::string url;
    Body body = Body::Text;
    std::filesystem::path file;  // for Body::File
    double timeoutSeconds = 0;   // 0: none of its own
    size_t maxBytes = 8u << 20;
};

/// One fetch, polled once per frame.
class PromoFetch {
public:
    virtual ~PromoFetch() = default;
    virtual bool isDone() const = 0;
    virtual bool succeeded() const = 0;
    /// Empty on success.
    virtual std::string error() const = 0;
    virtual const std::string& text() const = 0;
    virtual const engine::Picture& picture() const = 0;
};

class PromoHost {
public:
    static constexpr const char* kBundledScheme = "bundle://";
    static constexpr const char* kBundledFolder = "CrossPromo";

    virtual ~PromoHost() = default;
    virtual std::shared_ptr<PromoFetch> Fetch(const PromoRequest& request) = 0;
    /// Requests sent so far (tests and tools).
    virtual int requestCount() const = 0;

    /// The host in use: the default one unless replaced.
    static PromoHost& Instance();
    static void SetInstance(std::unique_ptr<PromoHost> host);

    static bool IsWebUrl(const std::string& url);
    static bool IsBundledUrl(const std::string& url);
};

/// http(s) through engine::WebRequest; bundle:// from the shipped folder.
class DefaultPromoHost : public PromoHost {
public:
    std::shared_ptr<PromoFetch> Fetch(const PromoRequest& request) override;
    int requestCount() const override { return m_requests; }

    /// The shipped file a bundle:// URL names, or empty with `error` set.
    static std::filesystem::path ResolveBundled(const std::string& url, std::string& error);

private:
    int m_requests = 0;
};

}  // namespace platform
