#pragma once
// Multicast delegate. Entries compare equal when they name the same object and
// the same operation (or the same free function), so adding and removing by
// (object, method) pairs works as event subscriptions do in the game and SDK.
#include "engine/core/Ref.h"

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

using ListenerId = uint64_t;

namespace detail {
/// Identity of a callable target: the object (or null) and the raw bytes of the
/// member or free function pointer.
struct CallableKey {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    ListenerId lambdaId = 0;
    bool operator==(const CallableKey& o) const {
        return target == o.target && bytes == o.bytes && lambdaId == o.lambdaId;
    }
    template <typename P>
    static CallableKey Of(const void* target, P pointer) {
        static_assert(sizeof(P) <= 2 * sizeof(void*));
        CallableKey k;
        k.target = target;
        std::memcpy(k.bytes.data(), &pointer, sizeof(P));
        return k;
    }
};
ListenerId NextListenerId();
}  // namespace detail

template <typename... Args>
class Delegate {
public:
    using Function = std::function<void(Args...)>;

    template <typename T>
    void Add(T* object, void (T::*method)(Args...)) {
        Entry e;
        e.key = detail::CallableKey::Of(object, method);
        e.call = [object, method](Args... a) { (object->*method)(a...); };
        if constexpr (std::is_base_of_v<Object, T>) e.liveness = Ref<Object>(object);
        e.watchesLiveness = std::is_base_of_v<Object, T>;
        m_entries.push_back(std::move(e));
    }
    template <typename T>
    void Remove(T* object, void (T::*method)(Args...)) { RemoveKey(detail::CallableKey::Of(object, method)); }
    template <typename T>
    bool Contains(T* object, void (T::*method)(Args...)) const {
        return Find(detail::CallableKey::Of(object, method)) >= 0;
    }

    void Add(void (*function)(Args...)) {
        Entry e;
        e.key = detail::CallableKey::Of(nullptr, function);
        e.call = Function(function);
        m_entries.push_back(std::move(e));
    }
    void Remove(void (*function)(Args...)) { RemoveKey(detail::CallableKey::Of(nullptr, function)); }
    bool Contains(void (*function)(Args...)) const { return Find(detail::CallableKey::Of(nullptr, function)) >= 0; }

    /// Adds any callable; the returned id removes it again. (A template, so that a
    /// lambda without captures picks this rather than the function-pointer form.)
    template <typename F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_pointer_v<std::decay_t<F>>)
    ListenerId Add(F&& callable) {
        return AddFunction(Function(std::forward<F>(callable)));
    }
    ListenerId AddFunction(Function function) {
        Entry e;
        e.key.lambdaId = detail::NextListenerId();
        e.call = std::move(function);
        m_entries.push_back(std::move(e));
        return m_entries.back().key.lambdaId;
    }
    /// Adds a callable that is skipped (and dropped) once `owner` is destroyed.
    ListenerId Add(Object* owner, Function function) {
        ListenerId id = AddFunction(std::move(function));
        m_entries.back().liveness = Ref<Object>(owner);
        m_entries.back().watchesLiveness = true;
        return id;
    }
    void Remove(ListenerId id) {
        detail::CallableKey k;
        k.lambdaId = id;
        RemoveKey(k);
    }

    /// Calls every entry in the order added. Entries added during the call are not
    /// called this time; entries removed during the call are not called any more.
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = m_entries;
        ++m_invokeDepth;
        for (const Entry& e : snapshot) {
            if (e.watchesLiveness && !e.liveness) continue;
            if (Find(e.key) < 0) continue;
            e.call(args...);
        }
        --m_invokeDepth;
    }
    void operator()(Args... args) const { Invoke(args...); }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

private:
    struct Entry {
        detail::CallableKey key;
        Function call;
        Ref<Object> liveness;
        bool watchesLiveness = false;
    };

    int Find(const detail::CallableKey& key) const {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key == key) return static_cast<int>(i);
        return -1;
    }
    // Removes the last matching entry, as event unsubscription does.
    void RemoveKey(const detail::CallableKey& key) {
        for (size_t i = m_entries.size(); i-- > 0;) {
            if (m_entries[i].key == key) {
                m_entries.erase(m_entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }

    std::vector<Entry> m_entries;
    mutable int m_invokeDepth = 0;
};

}  // namespace engine
