#pragma once
// One worker thread with a queue of timed jobs. Outside-service stand-ins run
// their work here so their callbacks arrive off the main thread, as a real
// service's would, and the game's hand-over to the main thread is exercised.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

class ServiceThread {
public:
    using Job = std::function<void()>;

    explicit ServiceThread(std::string name);
    /// Stops the thread; jobs not yet due are dropped. A job may destroy its own
    /// service: the worker then finishes that job and ends by itself.
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    /// Runs `job` on the worker after `delaySeconds` of wall-clock time. Jobs due at
    /// the same moment run in the order posted. Negative or non-finite delays count as 0.
    void Post(float delaySeconds, Job job);
    void Post(Job job) { Post(0.0f, std::move(job)); }

    /// Blocks until no job is pending or running, or the timeout passes. Returns true when idle.
    bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    /// Drops every job that has not started yet.
    void CancelPending();
    size_t pendingCount() const;
    bool IsWorkerThread() const;
    const std::string& name() const;

private:
    struct State;
    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

}  // namespace platform
