/*
 * Keeps one process-wide queue behind a mutex, which Post fills and Drain empties by swapping it
 * out, so the lock is not held while actions run.
 */
#include "engine/net/MainThreadDispatcher.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
std::deque<MainThreadDispatcher::Action> g_queue;
std::atomic<bool> g_installed{false};

}  // namespace

void MainThreadDispatcher::Post(Action action) {
    if (!action) return;
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(action));
}

size_t MainThreadDispatcher::Drain() {
    // Running from a private batch lets an action call Post without deadlocking on g_mutex, and
    // the batch keeps the posting order.
    std::deque<Action> batch;
    {
        std::lock_guard lock(g_mutex);
        batch.swap(g_queue);
    }
    for (Action& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Debug::LogError("Exception in a main-thread action: ", e.what());
        } catch (...) {
            Debug::LogError("Unknown exception in a main-thread action");
        }
    }
    return batch.size();
}

size_t MainThreadDispatcher::pending() {
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

void MainThreadDispatcher::Install() {
    if (g_installed.exchange(true)) return;
    FrameLoop::AddSystem(FrameStage::Input, "main-thread dispatcher", [] { Drain(); }, 1000);
}

bool MainThreadDispatcher::installed() { return g_installed.load(); }

void MainThreadDispatcher::Clear() {
    // Declared before the lock, so it is destroyed after the unlock and the destructors of
    // captured objects run without g_mutex held.
    std::deque<Action> dropped;
    std::lock_guard lock(g_mutex);
    dropped.swap(g_queue);
}

}  // namespace engine
