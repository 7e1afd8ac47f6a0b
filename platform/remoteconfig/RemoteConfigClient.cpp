/*
 * Keeps three layers of configuration: values fetched but not yet in use, active values and
 * built-in defaults. FetchAsync fills the first and ActivateAsync copies it to the second, both on
 * the client's service thread; readers see only active values and defaults. One mutex guards this
 * state and the fetch status, and it is released during the backend call. A failed fetch changes
 * only the status, so values fetched earlier stay usable.
 */
#include "platform/remoteconfig/RemoteConfigClient.h"

#include "engine/core/Debug.h"

#include <chrono>

namespace platform {
namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

const char* ToString(LastFetchStatus status) {
    switch (status) {
    case LastFetchStatus::Success: return "success";
    case LastFetchStatus::Failure: return "failure";
    case LastFetchStatus::Pending: return "pending";
    }
    return "?";
}

const char* ToString(FetchFailureReason reason) {
    switch (reason) {
    case FetchFailureReason::Invalid: return "invalid";
    case FetchFailureReason::Throttled: return "throttled";
    case FetchFailureReason::Error: return "error";
    }
    return "?";
}

// Without a clock the system time is used; a caller can pass its own to control expiry and
// throttling. The backend must not be null.
RemoteConfigClient::RemoteConfigClient(std::unique_ptr<RemoteConfigBackend> backend, Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(NowMs)), m_backend(std::move(backend)) {}

RemoteConfigClient::~RemoteConfigClient() {
    // A fetch in flight ends at once; the thread then stops with the object.
    m_thread.CancelPending();
    m_backend->Cancel();
}

void RemoteConfigClient::FetchAsync(std::chrono::seconds cacheExpiration, FetchDone done) {
    m_thread.Post([this, cacheExpiration, done = std::move(done)] {
        RunFetch(cacheExpiration);
        if (done) done();
    });
}

void RemoteConfigClient::RunFetch(std::chrono::seconds cacheExpiration) {
    const int64_t now = m_clock();
    std::string knownVersion;
    {
        std::lock_guard lock(m_mutex);
        // The throttle comes before the cache test, so a fetch during the wait reports failure
        // even if recent values are at hand. Adding 999 rounds up: 1500 ms left reads "2 more
        // seconds".
        if (m_info.throttledEndTimeMs > now) {
            m_info.lastFetchStatus = LastFetchStatus::Failure;
            m_info.lastFetchFailureReason = FetchFailureReason::Throttled;
            m_info.failureMessage = "throttled for " + std::to_string((m_info.throttledEndTimeMs - now + 999) / 1000) +
                                    " more seconds";
            return;
        }
        const int64_t age = now - m_fetched.timeMs;
        // An expiry of 0 always asks the backend, as no age is below 0. A negative age means the
        // clock was set back; the stored time then proves nothing and a new fetch is made.
        if (m_fetched.present && age >= 0 && age < cacheExpiration.count() * 1000) {
            // Recent enough: served from what was fetched, no backend call.
            m_info.lastFetchStatus = LastFetchStatus::Success;
            m_info.failureMessage.clear();
            return;
        }
        knownVersion = m_fetched.present ? m_fetched.version : std::string();
        m_info.lastFetchStatus = LastFetchStatus::Pending;
        // Counts only calls that reach the backend, not those answered by the throttle or the
        // cache above.
        ++m_backendFetches;
    }

    // Called without the lock, because it may block until the time-out and GetValue must not wait
    // for it. m_fetched can't change meanwhile, since activation runs on this same thread.
    BackendFetch result = m_backend->Fetch(knownVersion);

    std::lock_guard lock(m_mutex);
    switch (result.outcome) {
    case BackendFetch::Outcome::Values:
        // The final false marks the values as not yet activated, so the next ActivateAsync takes
        // them over.
        m_fetched = {true, std::move(result.values), std::move(result.version), now, false};
        [[fallthrough]];
    case BackendFetch::Outcome::NotModified:
        // An unchanged document counts as fresh again from now, but keeps its activated mark, so
        // it is not activated twice.
        m_fetched.timeMs = now;
        m_info.lastFetchStatus = LastFetchStatus::Success;
        m_info.fetchTimeMs = now;
        m_info.failureMessage.clear();
        break;
    case BackendFetch::Outcome::Throttled:
        m_info.lastFetchStatus = LastFetchStatus::Failure;
        m_info.lastFetchFailureReason = FetchFailureReason::Throttled;
        // With 60 seconds to wait, RunFetch makes no backend call until 60000 ms after `now`.
        m_info.throttledEndTimeMs = now + result.retryAfterSeconds * 1000;
        m_info.failureMessage = result.message;
        engine::Debug::LogWarning("Remote config: ", result.message, "; next fetch in ", result.retryAfterSeconds,
                                  " s at the earliest");
        break;
    case BackendFetch::Outcome::Error:
        m_info.lastFetchStatus = LastFetchStatus::Failure;
        m_info.lastFetchFailureReason = FetchFailureReason::Error;
        m_info.failureMessage = result.message;
        if (result.usualState) engine::Debug::Log("Remote config: no remote values yet (", result.message, ")");
        else engine::Debug::LogWarning("Remote config: fetch failed: ", result.message);
        break;
    }
}

void RemoteConfigClient::ActivateAsync(ActivateDone done) {
    m_thread.Post([this, done = std::move(done)] {
        bool activated = false;
        {
            std::lock_guard lock(m_mutex);
            // Without a new document since the last activation, nothing is copied and `done` gets
            // false. Otherwise the active map is replaced as a whole, so a key gone from the
            // document falls back to its default.
            if (m_fetched.present && !m_fetched.activated) {
                m_active = m_fetched.values;
                m_fetched.activated = true;
                activated = true;
            }
        }
        // Called after the lock is released, so the callback can use GetValue or info, which take
        // the same mutex.
        if (done) done(activated);
    });
}

ConfigValue RemoteConfigClient::GetValue(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    // A remote value wins even when its text is empty. A key found in neither map gives empty text
    // with the static source.
    if (auto it = m_active.find(key); it != m_active.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = m_defaults.find(key); it != m_defaults.end()) return {it->second, ValueSource::DefaultValue};
    return {};
}

std::vector<std::string> RemoteConfigClient::GetKeys() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    for (const auto& [key, value] : m_active) keys.push_back(key);
    // Keys already listed from the active values are skipped, so each key appears once.
    for (const auto& [key, value] : m_defaults)
        if (!m_active.count(key)) keys.push_back(key);
    return keys;
}

ConfigInfo RemoteConfigClient::info() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

void RemoteConfigClient::SetDefaults(std::map<std::string, std::string> defaults) {
    std::lock_guard lock(m_mutex);
    // Replaces the whole set; earlier defaults that are not in the new map are gone.
    m_defaults = std::move(defaults);
}

bool RemoteConfigClient::CheckAvailable(std::string* why) const { return m_backend->CheckAvailable(why); }

bool RemoteConfigClient::WaitUntilIdle(std::chrono::milliseconds timeout) { return m_thread.WaitUntilIdle(timeout); }

int RemoteConfigClient::backendFetchCount() const {
    std::lock_guard lock(m_mutex);
    return m_backendFetches;
}

}  // namespace platform
