#pragma once
// A fixed set of copies of a template, reused instead of made and destroyed
// each time (projectiles, effects). GetNew hands out an inactive instance for the
// caller to place and switch on; Free switches it off and takes it back. When
// every instance is out, the pool grows by one. Instances destroyed by someone
// else (a scene unload) simply drop out of the pool.
//
// Types with `fromPool` and `pool` members (the projectile base) learn which pool
// made them, so they can return themselves.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kit {

template <typename T>
class ObjectPool : public std::enable_shared_from_this<ObjectPool<T>> {
public:
    /// Makes `count` inactive copies of `prefab` under `parent` (none = scene root).
    static std::shared_ptr<ObjectPool> Create(int count, T* prefab, engine::Transform* parent = nullptr) {
        std::shared_ptr<ObjectPool> pool(new ObjectPool(prefab, parent));
        if (!prefab) engine::Debug::LogWarning("ObjectPool: no template given; the pool stays empty");
        for (int i = 0; i < count && prefab; ++i) pool->Grow();
        return pool;
    }

    /// An inactive instance that is now out of the pool; nullptr without a template.
    T* GetNew() {
        Prune();
        for (Slot& s : m_slots)
            if (s.free) {
                s.free = false;
                return s.instance.get();
            }
        T* made = Grow();
        if (!made) return nullptr;
        if (!m_warnedExhausted) {
            // Said once per pool: a pool that keeps growing was sized too small.
            m_warnedExhausted = true;
            engine::Debug::LogWarning("ObjectPool: every copy of '", prefab()->gameObject()->name(),
                                      "' is in use; the pool grows to ", count());
        }
        m_slots.back().free = false;
        return made;
    }

    /// Takes an instance back (switching its object off). Objects of other pools are refused.
    void Free(T* instance) {
        if (!instance) return;
        for (Slot& s : m_slots)
            if (s.instance.get() == instance) {
                instance->gameObject()->SetActive(false);
                if (m_parent && instance->transform()->parent() != m_parent.get())
                    instance->transform()->SetParent(m_parent.get(), false);
                s.free = true;
                return;
            }
        engine::Debug::LogWarning("ObjectPool: '", instance->gameObject()->name(), "' does not belong to this pool");
    }

    int count() const {
        return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return bool(s.instance); }));
    }
    int freeCount() const {
        return static_cast<int>(
            std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.instance && s.free; }));
    }
    T* prefab() const { return m_prefab.get(); }
    /// Every live instance, in the pool or out of it.
    std::vector<T*> instances() const {
        std::vector<T*> out;
        for (const Slot& s : m_slots)
            if (T* t = s.instance.get()) out.push_back(t);
        return out;
    }

private:
    struct Slot {
        engine::Ref<T> instance;
        bool free = true;
    };

    ObjectPool(T* prefab, engine::Transform* parent) : m_prefab(prefab), m_parent(parent) {}

    T* Grow() {
        T* prefab = m_prefab.get();
        if (!prefab) return nullptr;
        T* copy = engine::Instantiate(prefab, m_parent.get());
        if (!copy) return nullptr;
        copy->gameObject()->SetActive(false);
        if constexpr (requires(T* t, std::weak_ptr<ObjectPool> w) {
                          t->fromPool = true;
                          t->pool = w;
                      }) {
            copy->fromPool = true;
            copy->pool = this->weak_from_this();
        }
        m_slots.push_back({copy, true});
        return copy;
    }

    void Prune() {
        m_slots.erase(std::remove_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.instance; }),
                      m_slots.end());
    }

    engine::Ref<T> m_prefab;
    engine::Ref<engine::Transform> m_parent;
    std::vector<Slot> m_slots;
    bool m_warnedExhausted = false;
};

}  // namespace kit
