#pragma once
// The listener list of a widget (a button's click, a slider's value change).
// Code adds and removes listeners at run time; scenes wire persistent calls (an
// object and one of its registered operations, with a fixed argument or the
// event's own value), which are saved with the scene and copied with the object.
// RemoveAllListeners clears the run-time listeners and keeps the scene's wiring.
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/serialize/EnumNames.h"
#include "engine/serialize/FieldCodec.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

struct PersistentCall {
    enum class Mode { EventDefined = 0, Void = 1, Int = 2, Float = 3, String = 4, Bool = 5 };

    Ref<Object> target;      // a component (its operation is called) or a game object (all that have it)
    std::string operation;
    Mode mode = Mode::EventDefined;
    int intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument = {};
    bool boolArgument = false;

    /// Calls the operation; `eventArgs` is what the event carries (used in EventDefined mode).
    /// A missing target or operation logs a warning and does nothing.
    void Invoke(const nlohmann::json& eventArgs) const;
    static void Reflect(TypeBuilder<PersistentCall>& t);
};

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Scene wiring; called before the run-time listeners.
    std::vector<PersistentCall> persistentCalls;

    /// Adds a listener; the id removes it again.
    ListenerId AddListener(Listener listener) { return m_delegate.Add(std::move(listener)); }
    /// A listener that stops being called once `owner` is destroyed.
    ListenerId AddListener(Object* owner, Listener listener) { return m_delegate.Add(owner, std::move(listener)); }
    template <typename T>
    void AddListener(T* object, void (T::*method)(Args...)) { m_delegate.Add(object, method); }

    void RemoveListener(ListenerId id) { m_delegate.Remove(id); }
    template <typename T>
    void RemoveListener(T* object, void (T::*method)(Args...)) { m_delegate.Remove(object, method); }
    void RemoveAllListeners() { m_delegate.Clear(); }

    /// Calls the persistent calls, then every listener in the order added (safe against
    /// changes made by a listener: they count from the next call).
    void Invoke(Args... args) const {
        if (!persistentCalls.empty()) {
            auto calls = persistentCalls;
            nlohmann::json eventArgs = ArgsToJson(args...);
            for (const PersistentCall& c : calls) c.Invoke(eventArgs);
        }
        m_delegate.Invoke(args...);
    }
    /// Run-time listeners (persistent calls not counted).
    size_t GetListenerCount() const { return m_delegate.size(); }
    size_t GetPersistentEventCount() const { return persistentCalls.size(); }

private:
    static nlohmann::json ArgsToJson(const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return nullptr;
        } else if constexpr (sizeof...(Args) == 1) {
            return (FieldCodec<std::decay_t<Args>>::Write(args, SerializeContext::Plain()), ...);
        } else {
            return nlohmann::json::array({FieldCodec<std::decay_t<Args>>::Write(args, SerializeContext::Plain())...});
        }
    }
    Delegate<Args...> m_delegate;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::PersistentCall::Mode, {engine::ui::PersistentCall::Mode::EventDefined, "EventDefined"},
                  {engine::ui::PersistentCall::Mode::Void, "Void"}, {engine::ui::PersistentCall::Mode::Int, "Int"},
                  {engine::ui::PersistentCall::Mode::Float, "Float"},
                  {engine::ui::PersistentCall::Mode::String, "String"},
                  {engine::ui::PersistentCall::Mode::Bool, "Bool"})

namespace engine {
/// A widget event is saved as its persistent calls: [{"target": ..., "operation": ..., ...}].
template <typename... Args>
struct FieldCodec<ui::UiEvent<Args...>> {
    using Calls = std::vector<ui::PersistentCall>;
    static nlohmann::json Write(const ui::UiEvent<Args...>& e, const SerializeContext& ctx) {
        return FieldCodec<Calls>::Write(e.persistentCalls, ctx);
    }
    static bool Read(const nlohmann::json& j, ui::UiEvent<Args...>& out, const SerializeContext& ctx, std::string& error) {
        return FieldCodec<Calls>::Read(j, out.persistentCalls, ctx, error);
    }
    static void Copy(const ui::UiEvent<Args...>& s, ui::UiEvent<Args...>& d, const SerializeContext& ctx) {
        FieldCodec<Calls>::Copy(s.persistentCalls, d.persistentCalls, ctx);
    }
};
}  // namespace engine
