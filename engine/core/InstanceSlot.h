#pragma once
// The current live instance of a type: the one object a class publishes as its
// static `Instance` (the data store, the player, the main-thread queue, ...).
// The slot keeps a handle to the object, not a bare pointer, so it reads empty as
// soon as that object is destroyed: a destroyed instance is never reached.
//
//     static inline engine::InstanceSlot<DataManager> Instance;   // declaration
//     Instance.Set(this);  /  Instance.Claim(this);  /  Instance.Clear(this);
//     if (DataManager* data = DataManager::Instance.get()) ...
//
// T is either an engine object type or an interface that an engine object
// implements (then the slot watches the object behind it).
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <type_traits>

namespace engine {

template <typename T>
class InstanceSlot {
public:
    InstanceSlot() = default;
    InstanceSlot(const InstanceSlot&) = delete;
    InstanceSlot& operator=(const InstanceSlot&) = delete;

    /// The current instance; null when there is none or it was destroyed.
    T* get() const { return m_owner.get() ? m_instance : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// True when `instance` is the live current instance.
    bool Is(const T* instance) const { return instance && get() == instance; }

    /// Makes `instance` the current one, replacing any other; null empties the slot.
    void Set(T* instance) {
        m_owner = OwnerOf(instance);
        m_instance = m_owner ? instance : nullptr;
    }
    /// Makes `instance` current unless another live instance already is.
    /// True when `instance` holds the slot afterwards.
    bool Claim(T* instance) {
        if (T* current = get()) return current == instance;
        Set(instance);
        return Is(instance);
    }
    /// Empties the slot if `instance` is the current one, so an older instance
    /// going away never clears a newer one.
    void Clear(const T* instance) {
        if (instance && m_instance == instance) Reset();
    }
    void Reset() {
        m_instance = nullptr;
        m_owner.Reset();
    }

private:
    static Object* OwnerOf(T* instance) {
        if (!instance) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return instance;
        else
            return dynamic_cast<Object*>(instance);
    }

    T* m_instance = nullptr;  // read only while m_owner resolves
    Ref<Object> m_owner;
};

}  // namespace engine
