#pragma once
// A multicast event that outside services raise from their own threads.
// Subscribing, unsubscribing and raising may happen on any thread; a raise calls
// a snapshot of the subscribers taken under the lock, outside of it, so a handler
// may subscribe or unsubscribe without deadlock. A handler that throws is logged
// and the others are still called: a service thread never dies of a handler.
#include "engine/core/Debug.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using SubscriptionId = uint64_t;

namespace detail {
SubscriptionId NextSubscriptionId();
}

template <typename... Args>
class ServiceEvent {
public:
    using Handler = std::function<void(Args...)>;

    explicit ServiceEvent(std::string name = "event") : m_name(std::move(name)) {}
    ServiceEvent(const ServiceEvent&) = delete;
    ServiceEvent& operator=(const ServiceEvent&) = delete;

    /// Adds any callable; the id removes it again.
    SubscriptionId Subscribe(Handler handler) {
        std::lock_guard lock(m_mutex);
        SubscriptionId id = detail::NextSubscriptionId();
        m_entries.push_back({id, nullptr, std::move(handler)});
        return id;
    }
    /// Adds a free function; adding the same function again adds it again, and
    /// Remove(function) takes out the last one added, like += and -= on an event.
    void Add(void (*function)(Args...)) {
        if (!function) return;
        std::lock_guard lock(m_mutex);
        m_entries.push_back({detail::NextSubscriptionId(), function, Handler(function)});
    }
    void Unsubscribe(SubscriptionId id) {
        std::lock_guard lock(m_mutex);
        for (size_t i = m_entries.size(); i-- > 0;)
            if (m_entries[i].id == id) { m_entries.erase(m_entries.begin() + static_cast<long>(i)); return; }
    }
    void Remove(void (*function)(Args...)) {
        std::lock_guard lock(m_mutex);
        for (size_t i = m_entries.size(); i-- > 0;)
            if (m_entries[i].function == function) { m_entries.erase(m_entries.begin() + static_cast<long>(i)); return; }
    }

    void Raise(Args... args) const {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(m_mutex);
            snapshot = m_entries;
        }
        for (const Entry& e : snapshot) {
            try {
                e.handler(args...);
            } catch (const std::exception& ex) {
                engine::Debug::LogError("handler of ", m_name, " failed: ", ex.what());
            } catch (...) {
                engine::Debug::LogError("handler of ", m_name, " failed with an unknown error");
            }
        }
    }

    size_t size() const {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }
    const std::string& name() const { return m_name; }

private:
    struct Entry {
        SubscriptionId id;
        void (*function)(Args...);
        Handler handler;
    };
    std::string m_name;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}  // namespace platform
