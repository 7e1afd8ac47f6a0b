/*
 * Checks events and user properties, queues them in memory, and moves them from there into a local
 * store and on to a collector over HTTP. Callers touch only the queue, its counters and request
 * flags, under m_mutex, along with two atomics. One thread, in Run, owns the store, the upload in
 * flight and the retry times, so these need no lock. Each pass writes the queue, settles a
 * finished upload and may start the next. Events leave the pending state only when the collector
 * has accepted or refused them, so they survive failed uploads and restarts.
 */
#include "platform/analytics/AnalyticsClient.h"

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"
#include "engine/net/WebRequest.h"
#include "platform/analytics/AnalyticsValidation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <unistd.h>

namespace platform {
namespace {

// Wall-clock time, for timestamps sent to the collector. It can jump when the system clock is set,
// so it is no use for measuring intervals.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The generator is per thread because the constructor's caller and the analytics thread both come
// here. Each digit carries 4 random bits, so 16 digits make a 64-bit session id.
std::string RandomHex(size_t digits) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < digits; ++i) out += hex[rng() & 15];
    return out;
}

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// The ordered type keeps parameters in the order given. No parameters give "{}", and a repeated
// name keeps its first place with the last value.
std::string ParametersJson(const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    return params.dump();
}

}  // namespace

// These statuses put the blame on the batch, so FinishUpload gives that batch up. Other failures,
// such as 401 or 503, leave the events pending for another try.
bool AnalyticsClient::RefusesContent(long httpStatus) {
    return httpStatus == 400 || httpStatus == 413 || httpStatus == 422;
}

AnalyticsClient::AnalyticsClient(AnalyticsOptions options)
    : m_options(std::move(options)), m_sessionId(RandomHex(16)), m_store(m_options.database) {
    // Zero would request empty batches. Corrected before the thread starts, as Run reads the
    // options without a lock.
    if (m_options.batchSize == 0) m_options.batchSize = 1;
    // Started in the body, when the members Run uses have been constructed.
    m_thread = std::thread([this] { Run(); });
}

AnalyticsClient::~AnalyticsClient() {
    {
        // Set under the mutex, so the change cannot slip between Run's check of its condition and
        // its wait, which would delay shutdown by a whole interval.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Run makes one more pass before it ends, so the destructor may wait for a last write to the
    // store.
    if (m_thread.joinable()) m_thread.join();
}

// Affects new calls only; what is already queued or stored is still written and uploaded.
void AnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) { m_enabled.store(enabled); }

// True means the event was valid and handed to Enqueue, not that it is stored: a full queue still
// drops it. The time is taken here, so waiting in memory does not shift it.
bool AnalyticsClient::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!m_enabled.load()) return false;
    std::string error;
    if (!ValidateEvent(name, parameters, error)) {
        engine::Debug::LogWarning("Analytics: event rejected: ", error);
        return false;
    }
    Enqueue({AnalyticsRecord::Kind::Event, name, ParametersJson(parameters), NowMs()});
    return true;
}

bool AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
    if (!m_enabled.load()) return false;
    std::string error;
    if (!ValidateUserProperty(name, value, error)) {
        engine::Debug::LogWarning("Analytics: user property rejected: ", error);
        return false;
    }
    Enqueue({AnalyticsRecord::Kind::UserProperty, name, value, NowMs()});
    return true;
}

void AnalyticsClient::Enqueue(AnalyticsRecord record) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        // At the limit the new record is dropped and the older ones stay. The warning comes once,
        // until Run sees the queue below half the limit.
        if (m_queue.size() >= m_options.maxQueuedInMemory) {
            if (!m_reportedDropping) {
                m_reportedDropping = true;
                engine::Debug::LogWarning("Analytics: ", m_queue.size(),
                                          " events wait for the store; dropping new ones until it is back");
            }
            return;
        }
        m_queue.push_back(std::move(record));
        // Counts accepted records only. Flush uses it as its mark, and records that WriteBatch
        // puts back are not counted again.
        ++m_enqueued;
        // The same threshold stands in Run's wait condition; change both together, or the thread
        // wakes and goes back to sleep.
        wake = m_queue.size() >= 1000;  // a burst: write now rather than at the next tick
    }
    if (wake) m_wake.notify_all();
}

// A store that cannot be opened does not make analytics unusable: events wait in
// memory and the store is tried again (so remote configuration and push, which are
// checked together with it, stay on). The analytics thread reports the store's state.
bool AnalyticsClient::CheckAvailable(std::string*) const { return true; }

bool AnalyticsClient::Flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // Records queued after this point do not prolong the wait. True means a pass has dealt with
    // the earlier ones, which may still be in memory if the store is down; false means the timeout
    // ran out.
    const uint64_t target = m_enqueued;
    m_flushRequested = true;
    m_wake.notify_all();
    return m_flushed.wait_for(lock, timeout, [&] { return m_flushedUpTo >= target; });
}

// Cuts short the normal interval or a back-off wait, but does not start a second upload beside a
// running one.
void AnalyticsClient::UploadNow() {
    {
        std::lock_guard lock(m_mutex);
        m_uploadRequested = true;
    }
    m_wake.notify_all();
}

int64_t AnalyticsClient::pendingUploadCount() const {
    std::lock_guard lock(m_mutex);
    int64_t queuedEvents = 0;
    // User properties are left out: they are not uploaded as events and are not part of the stored
    // count either.
    for (const auto& r : m_queue)
        if (r.kind == AnalyticsRecord::Kind::Event) ++queuedEvents;
    return m_storedPending.load() + queuedEvents;
}

bool AnalyticsClient::EnsureStore() {
    if (m_store.isOpen()) return true;
    const auto now = Clock::now();
    // Spaces out attempts on a store that fails to open, as Run comes here on every pass.
    if (now < m_nextOpenAttempt) return false;
    std::string error;
    if (m_store.Open(&error)) {
        if (m_reportedStoreDown) engine::Debug::Log("Analytics: event store ", m_store.file().string(), " is back");
        m_reportedStoreDown = false;
        // The id must outlive restarts, since the collector recognises repeated events by it. A
        // new one is made only when the store has none.
        if (auto id = m_store.Meta("app_instance_id")) {
            m_appInstanceId = *id;
        } else {
            m_appInstanceId = RandomHex(32);
            m_store.SetMeta("app_instance_id", m_appInstanceId);
        }
        // Rows left from earlier runs are pending too, so the count starts from the table; after
        // that it is kept up by addition and subtraction.
        m_storedPending.store(m_store.CountPending());
        return true;
    }
    m_nextOpenAttempt = now + Seconds(m_options.reopenIntervalSeconds);
    if (!m_reportedStoreDown)
        engine::Debug::LogWarning("Analytics: cannot open the event store (", error, "); events wait in memory");
    m_reportedStoreDown = true;
    return false;
}

void AnalyticsClient::WriteBatch(std::vector<AnalyticsRecord>& batch) {
    std::string error;
    if (m_store.Write(batch, m_sessionId, &error)) {
        // Counted here rather than by COUNT(*), which grows with the table.
        m_storedPending += std::count_if(batch.begin(), batch.end(),
                                         [](const AnalyticsRecord& r) { return r.kind == AnalyticsRecord::Kind::Event; });
        return;
    }
    if (!m_reportedStoreDown)
        engine::Debug::LogWarning("Analytics: cannot write the event store (", error, "); events wait in memory");
    m_reportedStoreDown = true;
    // With the store closed, EnsureStore waits until this time, and Run leaves new records in the
    // queue meanwhile.
    m_nextOpenAttempt = Clock::now() + Seconds(m_options.reopenIntervalSeconds);
    m_store.Close();  // reopened (and checked) on the next attempt

    // Back to the front of the queue, oldest first, within the memory limit.
    std::lock_guard lock(m_mutex);
    // The comparison guards the unsigned subtraction. With a limit of 10000, 9990 records queued
    // and a batch of 25, room is 10: the 10 oldest of the batch go back and 15 are dropped.
    const size_t room =
        m_options.maxQueuedInMemory > m_queue.size() ? m_options.maxQueuedInMemory - m_queue.size() : 0;
    const size_t keep = std::min(room, batch.size());
    if (keep < batch.size() && !m_reportedDropping) {
        m_reportedDropping = true;
        engine::Debug::LogWarning("Analytics: dropped ", batch.size() - keep, " events while the store is unavailable");
    }
    m_queue.insert(m_queue.begin(), std::make_move_iterator(batch.begin()),
                   std::make_move_iterator(batch.begin() + static_cast<long>(keep)));
}

void AnalyticsClient::StartUpload() {
    std::vector<StoredEvent> events = m_store.PendingEvents(m_options.batchSize);
    if (events.empty()) return;
    nlohmann::ordered_json payload;
    payload["app_instance_id"] = m_appInstanceId;
    payload["sent_at_ms"] = NowMs();
    // Read when the batch is sent, so an event goes out with the properties stored now, not those
    // at the time it was logged.
    payload["user_properties"] = m_store.UserProperties();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Holds the rows of the upload in flight; FinishUpload marks exactly these.
    m_uploadIds.clear();
    for (const StoredEvent& e : events) {
        // Parameters that cannot be parsed are sent as an empty object, so one bad row does not
        // hold up the batch.
        nlohmann::ordered_json params = engine::ParseOrderedJson(e.paramsJson).value_or(nlohmann::ordered_json::object());
        // The row id never changes, so app instance and row id name the event for good:
        // a collector drops a batch it sees again (after a lost answer) by these ids.
        list.push_back({{"id", e.id},
                        {"event_id", m_appInstanceId + "-" + std::to_string(e.id)},
                        {"name", e.name},
                        {"timestamp_ms", e.timestampMs},
                        {"session_id", e.sessionId},
                        {"params", std::move(params)}});
        m_uploadIds.push_back(e.id);
    }
    payload["events"] = std::move(list);
    m_upload = engine::WebRequest::Post(m_options.collectorUrl, payload.dump());
    m_upload->SetTimeout(m_options.requestTimeoutSeconds).SetConnectTimeout(m_options.connectTimeoutSeconds);
    if (!m_options.caFile.empty()) m_upload->SetCaFile(m_options.caFile);
    ++m_uploadAttempts;
    m_upload->Send();
}

void AnalyticsClient::FinishUpload() {
    // Moving the request out empties m_upload, which lets Run start the next batch in the same
    // pass.
    auto request = std::move(m_upload);
    const long code = request->responseCode();
    const auto now = Clock::now();
    if (request->succeeded() && code >= 200 && code < 300) {
        // If marking fails, the rows stay pending and are sent again; their unchanged event_id
        // lets the collector spot the repeat.
        if (m_store.MarkEvents(m_uploadIds, StoredEvent::Uploaded))
            m_storedPending -= static_cast<int64_t>(m_uploadIds.size());
        if (m_reportedCollectorDown) engine::Debug::Log("Analytics: collector reachable again");
        m_reportedCollectorDown = false;
        m_backoff = 0;
        // A full batch suggests more are waiting: go on at once.
        m_nextUpload = m_uploadIds.size() >= m_options.batchSize ? now : now + Seconds(m_options.uploadIntervalSeconds);
    } else if (RefusesContent(code)) {
        // The collector refuses this batch for what it holds; retrying it would block
        // the rest, so only this batch is set aside and the next one goes at once.
        if (m_store.MarkEvents(m_uploadIds, StoredEvent::Rejected))
            m_storedPending -= static_cast<int64_t>(m_uploadIds.size());
        engine::Debug::LogWarning("Analytics: collector refused ", m_uploadIds.size(), " events (", request->error(),
                                  "); they are kept in the store, marked rejected");
        m_nextUpload = now;
    } else {
        // Down, overloaded, misconfigured or refusing us (401, 403, 404, 410, ...): the
        // collector is unavailable, not the events wrong. Wait and try again.
        m_backoff = m_backoff <= 0 ? m_options.initialBackoffSeconds : std::min(m_backoff * 2, m_options.maxBackoffSeconds);
        // Jitter keeps many clients from retrying in step.
        double wait = m_backoff * std::uniform_real_distribution<double>(0.8, 1.2)(m_rng);
        if (const std::string retryAfter = request->GetResponseHeader("Retry-After"); !retryAfter.empty()) {
            char* end = nullptr;
            const double seconds = std::strtod(retryAfter.c_str(), &end);
            // Used only when the whole header is a number of seconds above our own wait, and then
            // capped: with a wait of 12 and a maximum of 300, "30" gives 30 and "600" gives 300. A
            // header in date form fails the end check and is ignored.
            if (end && *end == '\0' && seconds > wait) wait = std::min(seconds, m_options.maxBackoffSeconds);
        }
        m_nextUpload = now + Seconds(wait);
        if (!m_reportedCollectorDown)
            engine::Debug::LogWarning("Analytics: upload failed (", request->error(), "); ", m_storedPending.load(),
                                      " events wait; retrying with back-off");
        m_reportedCollectorDown = true;
    }
    m_uploadIds.clear();
}

void AnalyticsClient::Run() {
    for (;;) {
        bool stopping = false, uploadRequested = false;
        {
            std::unique_lock lock(m_mutex);
            // Also returns when the interval runs out, so writing and the check on a running
            // upload go on without any wake-up.
            m_wake.wait_for(lock, Seconds(m_options.flushIntervalSeconds), [&] {
                return m_stop || m_uploadRequested || m_flushRequested || m_queue.size() >= 1000;
            });
            stopping = m_stop;
            uploadRequested = std::exchange(m_uploadRequested, false);
            m_flushRequested = false;
        }
        const bool storeReady = EnsureStore();
        std::deque<AnalyticsRecord> taken;
        uint64_t enqueuedAtTake = 0;
        {
            // A swap, so callers of LogEvent never wait for more than a pointer exchange.
            std::lock_guard lock(m_mutex);
            // Read under the same lock as the swap, so the number covers exactly the records
            // taken.
            enqueuedAtTake = m_enqueued;
            // With the store down the records stay where they are, still subject to the memory
            // limit.
            if (storeReady) taken.swap(m_queue);
        }
        std::vector<AnalyticsRecord> batch(std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
        taken.clear();
        if (!batch.empty()) WriteBatch(batch);
        {
            // Written, or known not to be writable now: either way Flush callers may go on.
            std::lock_guard lock(m_mutex);
            m_flushedUpTo = enqueuedAtTake;
            // Waiting for half the limit keeps a queue that hovers near the limit from repeating
            // the warning.
            if (m_queue.size() < m_options.maxQueuedInMemory / 2) m_reportedDropping = false;
        }
        m_flushed.notify_all();

        // Comes before the shutdown check, so an upload that has just finished is still marked and
        // not sent again next time.
        if (m_upload && m_upload->isDone()) FinishUpload();
        if (stopping) {
            // The rows of an aborted upload are still pending in the store and go out in a later
            // run.
            if (m_upload) m_upload->Abort();
            std::lock_guard lock(m_mutex);
            if (!m_queue.empty())
                engine::Debug::LogWarning("Analytics: ", m_queue.size(), " events could not be stored before shutdown");
            return;
        }
        const auto now = Clock::now();
        // Set after FinishUpload, which may have just put the next upload further off.
        if (uploadRequested) m_nextUpload = now;
        // One upload at a time, and at most one started per pass. Without a collector URL the
        // events are only stored.
        if (!m_options.collectorUrl.empty() && !m_upload && m_store.isOpen() && now >= m_nextUpload &&
            m_storedPending.load() > 0)
            StartUpload();
    }
}

}  // namespace platform
