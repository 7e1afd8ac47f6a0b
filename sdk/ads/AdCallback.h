#pragma once
// Callbacks that game code hands to the ads API, and the lists that keep them.
// Two callbacks match when they name the same object and operation (or the same
// free function, or the same owner and name for a bound callable). A list keeps
// every callback in order of addition, a callback added twice is called twice,
// and removal takes out the last matching one.
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Ostrel::Ads {

template <typename... Args>
class AdCallback {
public:
    using FreeFunction = void (*)(Args...);
    using Function = std::function<void(Args...)>;

    AdCallback() = default;

    AdCallback(FreeFunction function) {  // NOLINT: implicit, reads like passing the function
        if (!function) return;
        m_kind = Kind::Free;
        Store(function);
        m_call = [function](Args... a) { function(a...); };
    }

    template <typename T, typename C, typename = std::enable_if_t<std::is_convertible_v<T*, C*>>>
    AdCallback(T* object, void (C::*method)(Args...)) {
        if (!object || !method) return;
        C* target = object;
        m_kind = Kind::Member;
        m_target = target;
        Store(method);
        m_call = [target, method](Args... a) { (target->*method)(a...); };
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            m_liveness = engine::Ref<engine::Object>(static_cast<engine::Object*>(target));
            m_watchesLiveness = true;
        }
    }

    /// Any callable, known by (owner, name): two bound callbacks with the same
    /// owner and name match, so the caller can remove it with a fresh Bind.
    static AdCallback Bind(const void* owner, std::string_view name, Function function) {
        AdCallback c;
        if (!function) return c;
        c.m_kind = Kind::Bound;
        c.m_target = const_cast<void*>(owner);
        c.m_name = std::string(name);
        c.m_call = std::move(function);
        return c;
    }
    /// Bound to an engine object: skipped once that object is destroyed.
    static AdCallback Bind(engine::Object* owner, std::string_view name, Function function) {
        AdCallback c = Bind(static_cast<const void*>(owner), name, std::move(function));
        if (owner && c) {
            c.m_liveness = engine::Ref<engine::Object>(owner);
            c.m_watchesLiveness = true;
        }
        return c;
    }

    explicit operator bool() const { return static_cast<bool>(m_call); }
    bool IsTargetAlive() const { return !m_watchesLiveness || static_cast<bool>(m_liveness); }
    void operator()(Args... args) const { m_call(args...); }

    bool operator==(const AdCallback& o) const {
        if (m_kind != o.m_kind || m_target != o.m_target) return false;
        if (!IsTargetAlive() || !o.IsTargetAlive()) return false;  // a reused address is another object
        return m_kind == Kind::Bound ? m_name == o.m_name : m_operation == o.m_operation;
    }

private:
    enum class Kind : unsigned char { Empty, Free, Member, Bound };
    template <typename P>
    void Store(P pointer) {
        static_assert(sizeof(P) <= sizeof(m_operation));
        std::memcpy(m_operation.data(), &pointer, sizeof(P));
    }

    Function m_call;
    Kind m_kind = Kind::Empty;
    void* m_target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> m_operation{};
    std::string m_name;
    engine::Ref<engine::Object> m_liveness;
    bool m_watchesLiveness = false;
};

template <typename... Args>
class AdCallbackList {
public:
    using Callback = AdCallback<Args...>;

    explicit AdCallbackList(const char* name = "callback") : m_name(name) {}

    void Add(const Callback& callback) {
        if (callback) m_callbacks.push_back(callback);
    }
    /// Takes out the last matching callback; false when none matched.
    bool Remove(const Callback& callback) {
        for (size_t i = m_callbacks.size(); i-- > 0;) {
            if (m_callbacks[i] == callback) {
                m_callbacks.erase(m_callbacks.begin() + static_cast<long>(i));
                return true;
            }
        }
        return false;
    }

    /// Calls the callbacks present when the call starts, in order. Changes made by
    /// a callback apply from the next call. A callback that throws is logged and
    /// the rest are still called: one broken listener must not swallow a reward
    /// or leave the game muted.
    void Invoke(Args... args) const {
        std::vector<Callback> snapshot = m_callbacks;
        for (const Callback& c : snapshot) {
            if (!c.IsTargetAlive()) continue;
            try {
                c(args...);
            } catch (const std::exception& e) {
                engine::Debug::LogError("[Ads] ", m_name, " callback failed: ", e.what());
            } catch (...) {
                engine::Debug::LogError("[Ads] ", m_name, " callback failed with an unknown error");
            }
        }
    }

    size_t size() const { return m_callbacks.size(); }
    bool empty() const { return m_callbacks.empty(); }
    void Clear() { m_callbacks.clear(); }

private:
    const char* m_name;
    std::vector<Callback> m_callbacks;
};

using AdAction = AdCallback<>;
using AdFailedCallback = AdCallback<std::string, int32_t>;
using AdBoolCallback = AdCallback<bool>;

}  // namespace Ostrel::Ads
