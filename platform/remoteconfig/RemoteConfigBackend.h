#pragma once
// Where fetched remote values come from. Fetch runs on the service thread and
// may block (up to the backend's time-out).
#include <cstdint>
#include <map>
#include <string>

namespace platform {

using ConfigDocument = std::map<std::string, std::string>;

struct BackendFetch {
    enum class Outcome { Values, NotModified, Throttled, Error };
    Outcome outcome = Outcome::Error;
    ConfigDocument values;          // for Values
    std::string version;            // ETag or content hash; sent back on the next fetch
    int64_t retryAfterSeconds = 0;  // for Throttled
    std::string message;            // for Error and Throttled
    bool usualState = false;        // an Error that is the normal state (no values published yet)
};

class RemoteConfigBackend {
public:
    virtual ~RemoteConfigBackend() = default;
    /// `knownVersion` is what the last successful fetch returned (empty for none).
    virtual BackendFetch Fetch(const std::string& knownVersion) = 0;
    /// Stops a fetch in flight (shutdown); it ends as an Error.
    virtual void Cancel() {}
    virtual bool CheckAvailable(std::string* why) const = 0;
    /// For the log: "file /path" or "https://...".
    virtual std::string describe() const = 0;
};

/// Reads a remote-values document: a JSON object of key -> value, optionally
/// wrapped as {"entries": {...}}. String values are taken as they are; numbers,
/// bools, objects and arrays as their JSON text (a settings block's value is an
/// object). False with `error` for anything else.
bool ParseConfigDocument(const std::string& text, ConfigDocument& out, std::string& error);

/// Largest document either backend accepts.
constexpr size_t kMaxConfigDocumentBytes = 4 * 1024 * 1024;

}  // namespace platform
