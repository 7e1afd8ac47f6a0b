#pragma once
// The listener list of a widget (a button's click, a slider's value change):
// code adds and removes listeners; RemoveAllListeners clears them all.
#include "engine/core/Delegate.h"

#include <functional>

namespace engine::ui {

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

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

    /// Calls every listener in the order added (safe against changes made by a listener).
    void Invoke(Args... args) const { m_delegate.Invoke(args...); }
    size_t GetListenerCount() const { return m_delegate.size(); }

private:
    Delegate<Args...> m_delegate;
};

}  // namespace engine::ui
