/*
 * Runs posted jobs on one worker thread, ordered by due time. Post pushes into a priority queue
 * and signals `wake`; Run sleeps until the earliest job is due, then executes it with the lock
 * released. WaitUntilIdle sleeps on `idle`, which is signalled when the queue is empty and nothing
 * runs. The queue and flags live in a State guarded by its mutex and owned jointly by the front
 * object and the worker.
 */
#include "platform/app/ServiceThread.h"

#include "engine/core/Debug.h"

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <queue>
#include <vector>

namespace platform {

namespace {
struct Timed {
    std::chrono::steady_clock::time_point due;
    // Breaks ties between equal due times, keeping the order of posting.
    uint64_t sequence;
    ServiceThread::Job job;
};
// priority_queue keeps its largest element on top, so ordering by "later" puts the earliest there.
// With equal due times, sequence 4 comes out before 5.
struct Later {
    bool operator()(const Timed& a, const Timed& b) const {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
};
}  // namespace

// Shared with the worker so that the worker may outlive the front object.
struct ServiceThread::State {
    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::priority_queue<Timed, std::vector<Timed>, Later> jobs;
    uint64_t nextSequence = 0;
    bool running = false;  // a job is executing right now
    bool stop = false;
};

ServiceThread::ServiceThread(std::string name) : m_state(std::make_shared<State>()) {
    m_state->name = std::move(name);
    m_thread = std::thread(&ServiceThread::Run, m_state);
}

ServiceThread::~ServiceThread() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
        m_state->jobs = {};
    }
    m_state->wake.notify_all();
    if (!m_thread.joinable()) return;
    // A job that destroys its own service runs this on the worker, and a thread cannot join
    // itself.
    if (std::this_thread::get_id() == m_thread.get_id()) m_thread.detach();
    else m_thread.join();
}

void ServiceThread::Post(float delaySeconds, Job job) {
    if (!job) return;
    if (!std::isfinite(delaySeconds) || delaySeconds < 0.0f) delaySeconds = 0.0f;
    auto due = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(delaySeconds));
    std::shared_ptr<State> state = m_state;  // the job may destroy this front object at once
    {
        std::lock_guard lock(state->mutex);
        if (state->stop) return;
        state->jobs.push({due, state->nextSequence++, std::move(job)});
    }
    // Also wakes a worker sleeping towards a later job: if it waits 5 s and a 1 s job arrives, it
    // looks at the queue again.
    state->wake.notify_all();
}

bool ServiceThread::WaitUntilIdle(std::chrono::milliseconds timeout) {
    if (IsWorkerThread()) return false;  // would wait for itself
    std::unique_lock lock(m_state->mutex);
    // A running job has already left the queue, so an empty queue alone does not mean idle. Jobs
    // waiting for a future due time count as pending.
    return m_state->idle.wait_for(lock, timeout, [this] { return m_state->jobs.empty() && !m_state->running; });
}

void ServiceThread::CancelPending() {
    std::lock_guard lock(m_state->mutex);
    m_state->jobs = {};
    // If a job is still running, Run signals `idle` once it ends.
    if (!m_state->running) m_state->idle.notify_all();
}

size_t ServiceThread::pendingCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->jobs.size();
}

bool ServiceThread::IsWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

const std::string& ServiceThread::name() const { return m_state->name; }

void ServiceThread::Run(std::shared_ptr<State> s) {
    std::unique_lock lock(s->mutex);
    while (!s->stop) {
        if (s->jobs.empty()) {
            s->idle.notify_all();
            s->wake.wait(lock, [&] { return s->stop || !s->jobs.empty(); });
            continue;
        }
        auto due = s->jobs.top().due;
        if (std::chrono::steady_clock::now() < due) {
            s->wake.wait_until(lock, due);
            continue;
        }
        // top() is const, so the cast is needed to move the job out. Later compares just due time
        // and sequence, so the emptied job does not disturb the heap before pop().
        Job job = std::move(const_cast<Timed&>(s->jobs.top()).job);
        s->jobs.pop();
        s->running = true;
        // Unlocked so that the job itself may post, cancel or destroy the service, each of which
        // takes this mutex.
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            engine::Debug::LogError("[", s->name, "] service job failed: ", e.what());
        } catch (...) {
            engine::Debug::LogError("[", s->name, "] service job failed with an unknown error");
        }
        job = nullptr;  // release captures before reporting idle
        lock.lock();
        s->running = false;
        if (s->jobs.empty()) s->idle.notify_all();
    }
    s->running = false;
    s->idle.notify_all();
}

}  // namespace platform
