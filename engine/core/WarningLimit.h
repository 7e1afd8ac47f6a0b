#pragma once
// Keeps a warning that a broken caller may cause every frame from flooding the
// log: the first `first` occurrences are logged, then every `every`th. Held by the
// world or system that warns, so a new world starts with a full allowance.
#include <atomic>

namespace engine {

class WarningLimit {
public:
    explicit WarningLimit(int first = 10, int every = 1000) : m_first(first), m_every(every) {}
    WarningLimit(const WarningLimit& other) : m_first(other.m_first), m_every(other.m_every) {}
    WarningLimit& operator=(const WarningLimit& other) {
        m_first = other.m_first;
        m_every = other.m_every;
        m_count = 0;
        return *this;
    }

    /// Counts one occurrence; true when this one is to be logged.
    bool Allow() {
        const int n = m_count.fetch_add(1, std::memory_order_relaxed);
        return n < m_first || (m_every > 0 && n % m_every == 0);
    }
    int count() const { return m_count.load(std::memory_order_relaxed); }
    void Reset() { m_count = 0; }

private:
    int m_first;
    int m_every;
    std::atomic<int> m_count{0};
};

}  // namespace engine
