#pragma once
// Handles to engine objects. A handle is a slot index plus a generation; once the
// object is destroyed its slot's generation moves on and every handle to it reads
// as empty, so a destroyed target counts as no target everywhere.
#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

class ObjectTable {
public:
    static void Register(Object* object, uint32_t& index, uint32_t& generation);
    static void Unregister(uint32_t index);
    static Object* Resolve(uint32_t index, uint32_t generation) {
        auto& s = Slots();
        if (index == 0 || index >= s.size()) return nullptr;
        const ObjectSlot& slot = s[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    static std::vector<ObjectSlot>& Slots();
    static size_t LiveCount();
};

uint32_t HandleIndexOf(const Object* object);
uint32_t HandleGenerationOf(const Object* object);
}  // namespace detail

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, handles read like pointers
        if (object) {
            m_index = detail::HandleIndexOf(object);
            m_generation = detail::HandleGenerationOf(object);
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_index(other.rawIndex()), m_generation(other.rawGeneration()) {}

    T* get() const {
        Object* o = detail::ObjectTable::Resolve(m_index, m_generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    /// Another handle to the same object typed as U when it is one, else empty.
    template <typename U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

    /// A handle to what a file named but could not be loaded: it reads as empty like
    /// any other, yet says so, so a list can tell a broken entry from an empty one.
    static Ref Unresolved() {
        Ref r;
        r.m_generation = kUnresolvedGeneration;
        return r;
    }
    bool unresolved() const { return m_index == 0 && m_generation == kUnresolvedGeneration; }

    void Reset() { m_index = 0; m_generation = 0; }
    uint32_t rawIndex() const { return m_index; }
    uint32_t rawGeneration() const { return m_generation; }

    template <typename U>
    bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    static constexpr uint32_t kUnresolvedGeneration = 0xFFFFFFFFu;  // never a live slot's (index 0 is no slot)
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

}  // namespace engine
