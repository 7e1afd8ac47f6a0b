#pragma once
// Hands work from worker threads (downloads, service callbacks) to the main
// thread. Post() from any thread; the frame loop drains the queue once per
// frame in its Input stage, so results are visible to that frame's Update.
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadDispatcher {
public:
    using Action = std::function<void()>;

    static void Post(Action action);
    /// Runs what is queued now (actions posted meanwhile wait for the next
    /// call); exceptions are logged. Returns the number run.
    static size_t Drain();
    static size_t pending();

    /// Hooks Drain into the frame loop; idempotent. Call on the main thread
    /// (the app does at start-up; WebRequest::Send does on first use).
    static void Install();
    static bool installed();
    /// Drops queued actions without running them (tests, shutdown).
    static void Clear();
};

}  // namespace engine
