#pragma once
// The working analytics service: validates on the caller's thread, queues in
// memory, and on its own thread writes events to the SQLite store in batched
// transactions and (when a collector address is set) uploads them in batches,
// retrying with exponential back-off and keeping every event until the
// collector has accepted it. Delivery is at least once: each event carries a
// stable id, and a batch is sent again only after its request has ended.
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AnalyticsStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace engine {
class WebRequest;
}

namespace platform {

struct AnalyticsOptions {
    std::filesystem::path database;  // the event store file
    std::string collectorUrl;        // empty: events stay on this machine
    std::filesystem::path caFile;    // extra CA bundle for a self-hosted collector
    size_t batchSize = 100;
    double uploadIntervalSeconds = 30;
    // Generous: a batch abandoned by time-out while the collector still works on it
    // would arrive twice.
    double requestTimeoutSeconds = 60;
    double connectTimeoutSeconds = 10;
    double initialBackoffSeconds = 2;
    double maxBackoffSeconds = 300;
    double flushIntervalSeconds = 0.05;   // how long events may wait in memory
    size_t maxQueuedInMemory = 20000;     // while the store cannot be written
    double reopenIntervalSeconds = 5;
};

class AnalyticsClient : public AnalyticsService {
public:
    explicit AnalyticsClient(AnalyticsOptions options);
    ~AnalyticsClient() override;  // writes what is queued, then stops

    void SetAnalyticsCollectionEnabled(bool enabled) override;
    bool collectionEnabled() const override { return m_enabled.load(); }
    bool LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    using AnalyticsService::LogEvent;
    bool SetUserProperty(const std::string& name, const std::string& value) override;
    bool CheckAvailable(std::string* why) const override;

    /// Blocks until everything logged so far is in the store (or could not be
    /// written); false on time-out.
    bool Flush(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    /// Starts an upload now, skipping the interval and any back-off wait.
    void UploadNow();
    /// True for the answers that refuse a batch for its content (400, 413, 422); every
    /// other failure means the collector is unavailable and is retried with back-off.
    static bool RefusesContent(long httpStatus);
    /// Events not yet accepted by a collector (stored or still in memory).
    int64_t pendingUploadCount() const;
    int uploadAttempts() const { return m_uploadAttempts.load(); }
    const std::string& sessionId() const { return m_sessionId; }
    const std::filesystem::path& databaseFile() const { return m_options.database; }
    const AnalyticsOptions& options() const { return m_options; }

private:
    using Clock = std::chrono::steady_clock;
    void Enqueue(AnalyticsRecord record);
    void Run();
    void WriteBatch(std::vector<AnalyticsRecord>& batch);
    void StartUpload();
    void FinishUpload();
    bool EnsureStore();

    AnalyticsOptions m_options;
    std::string m_sessionId;
    std::atomic<bool> m_enabled{true};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_flushed;
    std::deque<AnalyticsRecord> m_queue;
    uint64_t m_enqueued = 0;     // records ever queued
    uint64_t m_flushedUpTo = 0;  // m_enqueued as of the last finished write pass
    bool m_stop = false;
    bool m_uploadRequested = false;
    bool m_flushRequested = false;
    bool m_reportedDropping = false;

    // Analytics thread only.
    AnalyticsStore m_store;
    std::string m_appInstanceId;
    Clock::time_point m_nextOpenAttempt{};
    Clock::time_point m_nextUpload{};
    double m_backoff = 0;
    bool m_reportedStoreDown = false;
    bool m_reportedCollectorDown = false;
    std::mt19937 m_rng{std::random_device{}()};
    std::shared_ptr<engine::WebRequest> m_upload;
    std::vector<int64_t> m_uploadIds;

    std::atomic<int64_t> m_storedPending{0};
    std::atomic<int> m_uploadAttempts{0};
    std::thread m_thread;  // last: starts after everything above exists
};

}  // namespace platform
