#pragma once
// Resumable routines on C++20 coroutines.
//
//   engine::Routine Blink() {
//       while (true) { Toggle(); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first co_await, then the scheduler resumes it
// once its wait is over: after Update for frame and time waits, after each fixed
// step for WaitForFixedUpdate, at the end of the frame for WaitForEndOfFrame.
// Awaiting another routine runs it nested; the caller goes on when it ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

struct NextFrame {};
struct WaitForSeconds { float seconds = 0; };
struct WaitForSecondsRealtime { float seconds = 0; };
// g++ 12 destroys the captures of a lambda written inside a co_await expression
// once too often. Give a predicate that captures anything with a destructor
// (a shared_ptr, a string) as a named local: `WaitUntil wait{...}; co_await std::move(wait);`
struct WaitUntil { std::function<bool()> predicate; };
struct WaitWhile { std::function<bool()> predicate; };
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

/// A started routine. Empty (id 0) when nothing was started.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(uint64_t id) : m_id(id) {}
    uint64_t id() const { return m_id; }
    bool IsRunning() const;
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const CoroutineHandle&) const = default;

private:
    uint64_t m_id = 0;
};

class Routine {
public:
    enum class WaitKind { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, FixedUpdate, Nested, Handle };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        float seconds = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> nested;
        uint64_t awaitedId = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) { return Set(WaitKind::NextFrame); }
        std::suspend_always await_transform(std::nullptr_t) { return Set(WaitKind::NextFrame); }
        std::suspend_always await_transform(WaitForSeconds w) { seconds = w.seconds; return Set(WaitKind::Seconds); }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            seconds = w.seconds;
            return Set(WaitKind::Realtime);
        }
        // Taken by reference: g++ 12 destroys a by-value await_transform argument twice.
        std::suspend_always await_transform(WaitUntil&& w) { predicate = std::move(w.predicate); return Set(WaitKind::Until); }
        std::suspend_always await_transform(WaitUntil& w) { predicate = w.predicate; return Set(WaitKind::Until); }
        std::suspend_always await_transform(WaitWhile&& w) { predicate = std::move(w.predicate); return Set(WaitKind::While); }
        std::suspend_always await_transform(WaitWhile& w) { predicate = w.predicate; return Set(WaitKind::While); }
        std::suspend_always await_transform(WaitForEndOfFrame) { return Set(WaitKind::EndOfFrame); }
        std::suspend_always await_transform(WaitForFixedUpdate) { return Set(WaitKind::FixedUpdate); }
        std::suspend_always await_transform(Routine&& child) {
            nested = child.Release();
            return Set(WaitKind::Nested);
        }
        std::suspend_always await_transform(CoroutineHandle started) {
            awaitedId = started.id();
            return Set(WaitKind::Handle);
        }

    private:
        std::suspend_always Set(WaitKind k) { kind = k; return {}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Destroy(); m_handle = std::exchange(o.m_handle, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    explicit operator bool() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    void Destroy() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

/// Runs every routine of the process. The frame loop calls the Resume* stages.
class CoroutineScheduler {
public:
    /// Starts a routine owned by `owner` (may be null for process-wide routines).
    static CoroutineHandle Start(Component* owner, Routine routine);
    static void Stop(CoroutineHandle handle);
    static void StopAll(const Component* owner);
    static bool IsRunning(uint64_t id);
    static size_t Count();

    static void ResumeFrameWaits();
    static void ResumeFixedUpdateWaits();
    static void ResumeEndOfFrameWaits();
    /// Destroys every routine (scene teardown in tests, shutdown).
    static void Clear();
};

}  // namespace engine
