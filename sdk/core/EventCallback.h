#pragma once
// A listener of the event bus. Two callbacks are the same callback when they
// call the same operation on the same object (or the same free function), so a
// listener can be removed with a freshly made callback that names what it
// registered. Keyed callables (Bind) compare by owner and operation name.
//
// Lifetime: a callback made from a shared_ptr keeps its object alive until the
// callback is removed. A callback on an engine Object is skipped (and dropped)
// once that object is destroyed, since calling into it would be calling freed
// memory. A plain pointer to anything else must outlive its registration.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Ostrel::Core {

struct EventArgs;

class EventCallback {
public:
    using FreeFunction = void (*)(const EventArgs*);
    using Function = std::function<void(const EventArgs*)>;

    EventCallback() = default;

    EventCallback(FreeFunction function) {  // NOLINT: implicit, reads like passing the function
        if (!function) return;
        m_kind = Kind::Free;
        StoreOperation(function);
        m_invoke = [](const EventCallback& self, const EventArgs* args) {
            FreeFunction f;
            std::memcpy(&f, self.m_operation.data(), sizeof f);
            f(args);
        };
    }

    template <typename T, typename C, typename = std::enable_if_t<std::is_convertible_v<T*, C*>>>
    EventCallback(T* object, void (C::*method)(const EventArgs*)) {
        if (!object || !method) return;
        BindMember<C>(static_cast<C*>(object), method);
    }

    /// Holds the object until the callback is removed from the bus.
    template <typename T, typename C, typename = std::enable_if_t<std::is_convertible_v<T*, C*>>>
    EventCallback(std::shared_ptr<T> object, void (C::*method)(const EventArgs*)) {
        if (!object || !method) return;
        BindMember<C>(static_cast<C*>(object.get()), method);
        m_hold = std::move(object);
    }

    /// Any callable, identified by (owner, operation): two Bind callbacks with the
    /// same owner and operation name are the same callback.
    static EventCallback Bind(const void* owner, std::string_view operation, Function function) {
        EventCallback c;
        if (!function) return c;
        c.m_kind = Kind::Keyed;
        c.m_target = const_cast<void*>(owner);
        c.m_name = std::string(operation);
        c.m_hold = std::make_shared<Function>(std::move(function));
        c.m_invoke = [](const EventCallback& self, const EventArgs* args) {
            (*static_cast<Function*>(self.m_hold.get()))(args);
        };
        return c;
    }
    /// Bind with an engine Object as owner: skipped and dropped once it is destroyed.
    static EventCallback Bind(engine::Object* owner, std::string_view operation, Function function) {
        EventCallback c = Bind(static_cast<const void*>(owner), operation, std::move(function));
        if (owner && c) {
            c.m_liveness = engine::Ref<engine::Object>(owner);
            c.m_watchesLiveness = true;
        }
        return c;
    }

    void operator()(const EventArgs* args) const {
        if (m_direct)
            m_direct(m_directThis, args);
        else
            m_invoke(*this, args);
    }
    explicit operator bool() const { return m_invoke != nullptr; }

    /// False once an engine Object target has been destroyed.
    bool IsTargetAlive() const { return !m_watchesLiveness || static_cast<bool>(m_liveness); }
    bool watchesLiveness() const { return m_watchesLiveness; }

    bool operator==(const EventCallback& other) const {
        if (m_kind != other.m_kind || m_target != other.m_target) return false;
        // A dead object's address may be reused by a new one: never confuse the two.
        if (!IsTargetAlive() || !other.IsTargetAlive()) return false;
        if (m_kind == Kind::Keyed) return m_name == other.m_name;
        return m_operation == other.m_operation;
    }

private:
    enum class Kind : unsigned char { Empty, Free, Member, Keyed };
    using Invoker = void (*)(const EventCallback&, const EventArgs*);
    using DirectCall = void (*)(void* self, const EventArgs*);

    template <typename P>
    void StoreOperation(P pointer) {
        static_assert(sizeof(P) <= sizeof(m_operation), "operation pointer too large");
        std::memcpy(m_operation.data(), &pointer, sizeof(P));
    }

    template <typename C>
    void BindMember(C* object, void (C::*method)(const EventArgs*)) {
        using Method = void (C::*)(const EventArgs*);
        m_kind = Kind::Member;
        m_target = object;
        StoreOperation(method);
        m_invoke = [](const EventCallback& self, const EventArgs* args) {
            Method m;
            std::memcpy(&m, self.m_operation.data(), sizeof m);
            (static_cast<C*>(self.m_target)->*m)(args);
        };
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        // Raises are hot: on the x86-64 C++ ABI a non-virtual member pointer is
        // {function address, this adjustment}, so the call can skip the thunk.
        // Virtual ones (odd first word) keep dispatching through the thunk.
        struct Raw {
            uintptr_t function;
            ptrdiff_t adjustment;
        };
        static_assert(sizeof(Raw) == sizeof(Method));
        Raw raw;
        std::memcpy(&raw, &method, sizeof raw);
        if ((raw.function & 1u) == 0) {
            m_direct = reinterpret_cast<DirectCall>(raw.function);
            m_directThis = reinterpret_cast<char*>(object) + raw.adjustment;
        }
#endif
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            m_liveness = engine::Ref<engine::Object>(static_cast<engine::Object*>(object));
            m_watchesLiveness = true;
        }
    }

    Invoker m_invoke = nullptr;
    DirectCall m_direct = nullptr;  // a plain member function, called without the thunk
    void* m_directThis = nullptr;
    void* m_target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> m_operation{};
    Kind m_kind = Kind::Empty;
    bool m_watchesLiveness = false;
    engine::Ref<engine::Object> m_liveness;
    std::shared_ptr<void> m_hold;
    std::string m_name;
};

}  // namespace Ostrel::Core
