/*
 * Shows pooled copies of effect templates for a limited time. Show finds or makes the template's
 * pool, takes a copy from it, places it, switches it on and records when it is due. A frame
 * system, hooked in on first use, hands due copies back. The templates and the copies on show
 * share one static state, which the reset registry empties.
 */
#include "kit/EffectPool.h"

#include "kit/ObjectPool.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"

#include <memory>
#include <vector>

namespace kit {

namespace {

using Pool = ObjectPool<engine::Transform>;

struct Template {
    engine::Ref<engine::GameObject> effect;
    std::shared_ptr<Pool> pool;
};

// The pool is held weakly, so a copy on show does not keep it alive once its template's entry is
// dropped.
struct Shown {
    engine::Ref<engine::Transform> copy;
    std::weak_ptr<Pool> pool;
    float due = 0;
};

struct Pools {
    std::vector<Template> templates;  // a handful: looked through in order
    std::vector<Shown> shown;
};

Pools& State() {
    static Pools pools;
    return pools;
}

// Effects whose time is up go back to their pools (or away, when the pool went first).
void TakeBackDue() {
    std::vector<Shown>& shown = State().shown;
    if (shown.empty()) return;
    const float now = engine::Time::time();
    for (size_t i = 0; i < shown.size();) {
        engine::Transform* copy = shown[i].copy.get();
        if (copy && shown[i].due > now) {
            ++i;
            continue;
        }
        if (copy) {
            if (auto pool = shown[i].pool.lock()) pool->Free(copy);
            else engine::Destroy(copy->gameObject());
        }
        // The last entry fills the gap and `i` stays put, so the moved entry is examined next.
        shown[i] = shown.back();
        shown.pop_back();
    }
}

Pool* PoolFor(const engine::GameObject* effect) {
    static const bool hooked = [] {
        engine::FrameLoop::AddSystem(engine::FrameStage::Update, "effect pools", TakeBackDue);
        engine::ResetRegistry::Add("effect pools", [] {
            State().shown.clear();
            State().templates.clear();
        });
        return true;
    }();
    (void)hooked;
    std::vector<Template>& templates = State().templates;
    // Dropping a destroyed template's entry lets go of its pool; copies still on show are then
    // destroyed when due, since their weak pointer no longer locks.
    std::erase_if(templates, [](const Template& t) { return !t.effect; });
    for (Template& t : templates)
        if (t.effect.get() == effect) return t.pool.get();
    auto* root = const_cast<engine::GameObject*>(effect);
    templates.push_back({root, Pool::Create(0, root->transform(), nullptr, false)});
    return templates.back().pool.get();
}

}  // namespace

engine::GameObject* EffectPool::Show(const engine::GameObject* effect, const engine::Vector3& position,
                                     const engine::Quaternion& rotation, float lifetime) {
    if (!effect) return nullptr;
    Pool* pool = PoolFor(effect);
    engine::Transform* copy = pool ? pool->GetNew() : nullptr;
    if (!copy) return nullptr;
    copy->SetPositionAndRotation(position, rotation);
    copy->gameObject()->SetActive(true);
    // Shown needs the shared pointer, so the entry is looked up again. Shown at time 10 for 2
    // seconds, a copy is due at 12 and goes back in the first update at or after that.
    for (const Template& t : State().templates)
        if (t.pool.get() == pool) State().shown.push_back({copy, t.pool, engine::Time::time() + lifetime});
    return copy->gameObject();
}

int EffectPool::CopiesOf(const engine::GameObject* effect) {
    for (const Template& t : State().templates)
        if (t.effect.get() == effect) return t.pool->count();
    return 0;
}

int EffectPool::copies() {
    int n = 0;
    for (const Template& t : State().templates) n += t.pool->count();
    return n;
}

int EffectPool::showing() {
    int n = 0;
    for (const Shown& s : State().shown) n += s.copy ? 1 : 0;
    return n;
}

}  // namespace kit
