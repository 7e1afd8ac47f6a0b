#pragma once
// Waiting on the real clock in tests: for an event, with a generous limit, never
// for a fixed time. Sanitizer builds and a loaded machine run many times slower.
#include <chrono>
#include <thread>

namespace testsupport {

inline constexpr std::chrono::seconds kGenerousLimit{60};

/// Calls `condition` until it returns true (then true) or `limit` has passed (then false).
template <typename Condition>
bool Eventually(Condition&& condition, std::chrono::milliseconds limit = kGenerousLimit,
                std::chrono::milliseconds every = std::chrono::milliseconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(every);
    }
    return true;
}

}  // namespace testsupport
