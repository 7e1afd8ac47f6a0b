#pragma once
// A fixed set of copies of a template, reused instead of made and destroyed
// each time (projectiles, effects). GetNew hands out an inactive instance for the
// caller to place and switch on, set back to the template's state first (its
// fields, flags and the places of its parts; see TemplateLink), so a copy used
// before looks new and nothing is allocated. Free switches it off and takes it
// back. When every instance is out, the pool grows by one. Instances destroyed by
// someone else (a scene unload) simply drop out of the pool; one that lost a part
// while out is replaced by a fresh copy.
//
// Types with `fromPool` and `pool` members (the projectile base) learn which pool
// made them, so they can return themselves.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "kit/TemplateLink.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kit {

template <typename T>
class ObjectPool : public std::enable_shared_from_this<ObjectPool<T>> {
public:
    /// Makes `count` inactive copies of `prefab` under `parent` (none = scene root).
    /// `warnWhenGrowing`: say so (once) when every copy is out and the pool grows;
    /// pools that start empty and grow to what is needed (effects) keep quiet.
    static std::shared_ptr<ObjectPool> Create(int count, T* prefab, engine::Transform* parent = nullptr,
                                              bool warnWhenGrowing = true) {
        std::shared_ptr<ObjectPool> pool(new ObjectPool(prefab, parent));
        pool->m_warnedExhausted = !warnWhenGrowing;
        if (!prefab) engine::Debug::LogWarning("ObjectPool: no template given; the pool stays empty");
        for (int i = 0; i < count && prefab; ++i) pool->Grow();
        return pool;
    }

    /// An inactive instance that is now out of the pool; nullptr without a template.
    T* GetNew() {
        Prune();
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i].free) continue;
            if (m_slots[i].link && !m_slots[i].link->Reset()) Replace(i);
            if (!m_slots[i].instance) continue;
            m_slots[i].free = false;
            return m_slots[i].instance.get();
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
                // Timers set while it was out (a part to go in 2 s) end with its use.
                engine::CancelDelayedDestroys(instance->gameObject());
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
        std::unique_ptr<TemplateLink> link;
    };

    ObjectPool(T* prefab, engine::Transform* parent) : m_prefab(prefab), m_parent(parent) {}

    T* Grow() {
        T* copy = MakeCopy();
        if (!copy) return nullptr;
        m_slots.push_back({copy, true, std::make_unique<TemplateLink>(m_prefab->gameObject(), copy->gameObject())});
        return copy;
    }

    // A copy that lost a part (destroyed by a timer while out): a fresh one in its place.
    void Replace(size_t slot) {
        if (T* old = m_slots[slot].instance.get()) engine::Destroy(old->gameObject());
        T* copy = MakeCopy();
        m_slots[slot].instance = copy;
        m_slots[slot].link = copy ? std::make_unique<TemplateLink>(m_prefab->gameObject(), copy->gameObject()) : nullptr;
    }

    T* MakeCopy() {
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
        return copy;
    }

    void Prune() {
        std::erase_if(m_slots, [](const Slot& s) { return !s.instance; });
    }

    engine::Ref<T> m_prefab;
    engine::Ref<engine::Transform> m_parent;
    std::vector<Slot> m_slots;
    bool m_warnedExhausted = false;
};

}  // namespace kit
