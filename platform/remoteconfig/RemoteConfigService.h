#pragma once
// The remote-configuration service as the game sees it: values fetched from a
// backend, activated on request, each read with its source, and a record of
// how the last fetch went. Fetch and activation complete on the service's own
// thread.
#include "platform/remoteconfig/ConfigValue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

const char* ToString(LastFetchStatus status);
const char* ToString(FetchFailureReason reason);

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    /// Wall-clock time of the last successful fetch, ms since the epoch; 0 for none.
    int64_t fetchTimeMs = 0;
    /// Until when the backend asked not to be asked again, ms since the epoch; 0 for none.
    int64_t throttledEndTimeMs = 0;
    /// Why the last fetch failed, for the log; empty after a success.
    std::string failureMessage;
};

class RemoteConfigService {
public:
    using FetchDone = std::function<void()>;
    using ActivateDone = std::function<void(bool activated)>;

    virtual ~RemoteConfigService() = default;

    /// Fetches unless values fetched less than `cacheExpiration` ago are at hand.
    /// The outcome is in info() when `done` runs (on the service thread).
    virtual void FetchAsync(std::chrono::seconds cacheExpiration, FetchDone done) = 0;
    /// Makes the last fetched values the active ones; `done(true)` when that
    /// brought values not activated before in this run.
    virtual void ActivateAsync(ActivateDone done) = 0;

    /// Active value of `key`; otherwise its in-app default; otherwise the empty static value.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
    virtual std::vector<std::string> GetKeys() const = 0;
    virtual ConfigInfo info() const = 0;
    virtual void SetDefaults(std::map<std::string, std::string> defaults) = 0;

    /// True when the configured backend can be used at all (not whether it is online).
    virtual bool CheckAvailable(std::string* why) const = 0;
};

}  // namespace platform
