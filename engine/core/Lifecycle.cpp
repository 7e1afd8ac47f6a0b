/*
 * Carries components from being added through waking, enabling, starting and per-frame calls to
 * destruction, with all bookkeeping in one process-wide state. A new component is woken at once,
 * or held back by an open batch or a sleeping scene; enabling it queues its Start, which runs
 * ahead of the next per-frame step. Destroy requests only mark and queue, and FlushDestroyed later
 * carries them out. Callbacks can re-enter these functions, so flags are set before a callback
 * runs, loops go by index or over Ref copies, and removed list entries become null holes that are
 * squeezed out later.
 */
#include "engine/core/Lifecycle.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
// A destroy that waits for its time. The due value is an absolute Time::time() value, and the Ref
// lets the target die earlier by another route.
struct DelayedDestroy {
    Ref<Object> object;
    float due;
};

// The components a per-frame step calls, in the order they were added. A component leaves a step's list the
// first time it turns out to have no such step of its own, so a frame visits only the components that use it
// (a rig's renderers, filters and audio sources are never touched by FixedUpdate, Update or LateUpdate).
struct StepList {
    // A null entry is a hole. For the others, the index equals the component's m_stepSlots value
    // for this step.
    std::vector<Component*> components;
    size_t holes = 0;
};
constexpr int k_Steps = 3;  // Lifecycle::Step, also the bits of Component::m_stepsNotOverridden

struct LifeState {
    // Holds non-Transform components of non-template objects, active or not; the index is the
    // component's m_behaviourSlot.
    std::vector<Component*> behaviours;
    size_t holes = 0;
    StepList steps[k_Steps];
    // May hold stale or repeated entries, for instance after a component is enabled, disabled and
    // enabled again before its Start; RunStarts sorts them out.
    std::vector<Ref<Component>> pendingStarts;
    int batchDepth = 0;
    std::vector<Ref<GameObject>> batchObjects;
    std::vector<Ref<Object>> destroyQueue;
    std::vector<DelayedDestroy> delayed;
};
// Never freed, for the same reason as the object table.
LifeState& g = *new LifeState();

const char* NameFor(const Component* c) {
    return c->typeName().empty() ? "component" : c->typeName().c_str();
}

// Game code failing in one callback must not take the frame down with it.
template <typename F>
void Guarded(const Component* c, const char* what, F&& call) {
    // A callback that throws counts as having run: callers set m_awoken, m_started and the like
    // beforehand, so it is not tried again.
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogError("Exception in ", NameFor(c), ".", what, " on '", c->gameObject()->name(), "': ", e.what());
    } catch (...) {
        Debug::LogError("Unknown exception in ", NameFor(c), ".", what, " on '", c->gameObject()->name(), "'");
    }
}

bool IsTransform(const Component* c) { return dynamic_cast<const Transform*>(c) != nullptr; }


// Lists a parent before its children. DestroyNow relies on this order when it walks the list
// backwards to free children first.
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform()->children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

// Leaves a hole instead of erasing, so the indices of a stage loop that is running stay valid. The
// entry at index must not be null already.
void Lifecycle::LeaveStep(int step, size_t index) {
    StepList& list = g.steps[step];
    list.components[index]->m_stepSlots[step] = -1;
    list.components[index] = nullptr;
    ++list.holes;
}

// Closes the holes and renumbers the slots: A, null, B becomes A, B, and B's slot goes from 2 to
// 1. Entries shift, so running this inside a stage's loop would make it skip components.
void Lifecycle::CompactStep(int step) {
    auto& v = g.steps[step].components;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    for (size_t i = 0; i < v.size(); ++i) v[i]->m_stepSlots[step] = static_cast<int>(i);
    g.steps[step].holes = 0;
}

// Registers the component, then wakes it now or leaves that to whoever ends the wait. Template
// objects are neither registered nor woken.
void Lifecycle::ComponentAdded(Component* c) {
    GameObject* go = c->gameObject();
    if (go->isTemplate()) return;
    if (!IsTransform(c)) {
        c->m_behaviourSlot = static_cast<int>(g.behaviours.size());
        g.behaviours.push_back(c);
        for (int step = 0; step < k_Steps; ++step) {
            // A set bit means this step is known not to be the component's own, so it never joins
            // that list. Update is step 1 and tests bit value 2.
            if (c->m_stepsNotOverridden & (1u << step)) continue;
            c->m_stepSlots[step] = static_cast<int>(g.steps[step].components.size());
            g.steps[step].components.push_back(c);
        }
    }
    // Not added to batchObjects: WakeScene walks the whole scene and finds the object there.
    if (go->scene() && go->scene()->asleep()) {
        go->m_waitingForBatch = true;
        return;
    }
    if (g.batchDepth > 0) {
        // The flag also prevents duplicates, so an object that gains five components in a batch is
        // queued once.
        if (!go->m_waitingForBatch) {
            go->m_waitingForBatch = true;
            g.batchObjects.emplace_back(go);
        }
        return;
    }
    // An inactive object is left alone here; RefreshHierarchyActive wakes it when it becomes
    // active.
    if (go->m_waitingForBatch || !go->activeInHierarchy()) return;
    if (!c->m_awoken) {
        c->m_awoken = true;
        Guarded(c, "Awake", [c] { c->Awake(); });
    }
    // Awake may have switched the object off, disabled or destroyed the component, or already
    // caused it to be enabled, so everything is tested again.
    if (go->activeInHierarchy() && c->m_enabled && !c->m_enableCalled && !c->IsDestroyRequested()) EnableComponent(c);
}

// Takes the component out of the lists by slot, without searching. Each slot is checked to really
// hold this component before it is nulled, and the holes keep a running step or broadcast loop in
// place.
void Lifecycle::ComponentRemoved(Component* c) {
    if (c->m_behaviourSlot >= 0 && static_cast<size_t>(c->m_behaviourSlot) < g.behaviours.size() &&
        g.behaviours[static_cast<size_t>(c->m_behaviourSlot)] == c) {
        g.behaviours[static_cast<size_t>(c->m_behaviourSlot)] = nullptr;
        ++g.holes;
    }
    c->m_behaviourSlot = -1;
    for (int step = 0; step < k_Steps; ++step) {
        StepList& list = g.steps[step];
        const int slot = c->m_stepSlots[step];
        if (slot >= 0 && static_cast<size_t>(slot) < list.components.size() && list.components[size_t(slot)] == c)
            LeaveStep(step, size_t(slot));
        c->m_stepSlots[step] = -1;
    }
}

// Gives each component Awake and then OnEnable before moving on to the next one. The size is read
// anew each turn because Awake may add components; those already woken by ComponentAdded are
// passed over through their flags.
void Lifecycle::WakeObject(GameObject* go) {
    if (go->isTemplate() || !go->activeInHierarchy()) return;
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (c->IsDestroyRequested()) continue;
        if (!c->m_awoken) {
            c->m_awoken = true;
            Guarded(c, "Awake", [c] { c->Awake(); });
        }
        if (!go->activeInHierarchy()) return;  // Awake switched its own object off
        if (c->m_enabled && !c->m_enableCalled) EnableComponent(c);
        if (!go->activeInHierarchy()) return;
    }
}

// The flag goes up before the callback, so a component that disables itself inside OnEnable still
// gets its matching OnDisable. Transforms skip OnEnable but are queued for Start like the rest.
void Lifecycle::EnableComponent(Component* c) {
    c->m_enableCalled = true;
    if (!IsTransform(c)) Guarded(c, "OnEnable", [c] { c->OnEnable(); });
    if (!c->m_started) g.pendingStarts.emplace_back(c);
}

// Runs OnDisable only to match an earlier enable, and clears the flag first so a nested call does
// nothing. A queued Start stays in the list, where RunStarts will skip it.
void Lifecycle::DisableComponent(Component* c) {
    if (!c->m_enableCalled) return;
    c->m_enableCalled = false;
    if (!IsTransform(c)) Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void Lifecycle::SetActive(GameObject* go, bool active) {
    if (go->m_activeSelf == active) return;
    go->m_activeSelf = active;
    Transform* parent = go->transform()->parent();
    // An object without a parent counts as having an active one.
    RefreshHierarchyActive(go, parent ? parent->gameObject()->activeInHierarchy() : true);
}

// Stops as soon as the effective state is unchanged, since descendants depend on nothing else
// above them. Switching on a child of an inactive parent therefore changes only its own
// m_activeSelf.
void Lifecycle::RefreshHierarchyActive(GameObject* go, bool parentActive) {
    bool now = parentActive && go->m_activeSelf;
    if (now == go->m_activeInHierarchy) return;
    go->m_activeInHierarchy = now;
    // A waiting object only records its new state; WakeObject reads it when the wait ends.
    if (!go->isTemplate() && !go->m_waitingForBatch) {
        if (now) {
            WakeObject(go);
        } else {
            for (size_t i = 0; i < go->m_components.size(); ++i) {
                Component* c = go->m_components[i].get();
                // Coroutines end when the object goes inactive. Merely disabling a component
                // through SetEnabled leaves them running.
                CoroutineScheduler::StopAll(c);
                DisableComponent(c);
            }
        }
    }
    // The children as they were (handlers may re-parent them), kept on one shared
    // stack so that switching pooled objects on and off allocates nothing.
    static std::vector<Transform*> s_children;
    // Each call owns the range from first to end and cuts the stack back when done. With three
    // children here, a child with two of its own uses entries 3 and 4. Access is by index because
    // nested calls can reallocate the vector.
    const size_t first = s_children.size();
    const auto& children = go->transform()->children();
    s_children.insert(s_children.end(), children.begin(), children.end());
    const size_t end = s_children.size();
    for (size_t i = first; i < end; ++i) RefreshHierarchyActive(s_children[i]->gameObject(), go->m_activeInHierarchy);
    s_children.resize(first);
}

// The wish is stored even when the object is waiting, inactive or not yet awake; WakeObject acts
// on it later. A component disabled in its own Awake thus never sees OnEnable at that point.
void Lifecycle::SetEnabled(Component* c, bool enabled) {
    if (IsTransform(c) || c->m_enabled == enabled) return;
    c->m_enabled = enabled;
    GameObject* go = c->gameObject();
    if (go->isTemplate() || go->m_waitingForBatch || !go->activeInHierarchy() || !c->m_awoken) return;
    if (enabled) {
        if (!c->m_enableCalled && !c->IsDestroyRequested()) EnableComponent(c);
    } else {
        DisableComponent(c);
    }
}

void Lifecycle::BeginActivationBatch() { ++g.batchDepth; }

// Only closing the outermost batch wakes anything: going from depth 2 to 1 just returns, and an
// unmatched call is ignored. The list is swapped out so that a batch opened by a callback fills a
// fresh one.
void Lifecycle::EndActivationBatch() {
    if (g.batchDepth == 0 || --g.batchDepth > 0) return;
    std::vector<Ref<GameObject>> objects;
    objects.swap(g.batchObjects);
    // All flags are cleared before the first wake. Otherwise an Awake that activates a later
    // object of the batch, or adds a component to it, would find it still waiting.
    for (auto& ref : objects)
        if (GameObject* go = ref.get()) go->m_waitingForBatch = false;
    for (auto& ref : objects)
        if (GameObject* go = ref.get(); go && !go->IsDestroyRequested()) WakeObject(go);
}

void Lifecycle::WakeScene(Scene* scene) {
    // Must come first: while the scene counts as asleep, components added by the callbacks below
    // would be set waiting again.
    scene->SetAsleep(false);
    std::vector<Ref<GameObject>> order;
    for (GameObject* root : scene->GetRootGameObjects())
        root->VisitHierarchy([&](GameObject* go) { order.emplace_back(go); });
    for (auto& ref : order)
        if (GameObject* go = ref.get()) go->m_waitingForBatch = false;
    for (auto& ref : order)
        if (GameObject* go = ref.get(); go && !go->IsDestroyRequested()) WakeObject(go);
}

// Only the root's flag is consulted. A tree still in a sleeping scene is left for WakeScene.
void Lifecycle::WakeTreeIfWaiting(GameObject* root) {
    if (!root->m_waitingForBatch || (root->scene() && root->scene()->asleep()) || g.batchDepth > 0) return;
    std::vector<Ref<GameObject>> order;
    root->VisitHierarchy([&](GameObject* go) { order.emplace_back(go); });
    for (auto& ref : order)
        if (GameObject* go = ref.get()) go->m_waitingForBatch = false;
    for (auto& ref : order)
        if (GameObject* go = ref.get(); go && !go->IsDestroyRequested()) WakeObject(go);
}

void Lifecycle::RequestDestroy(Object* object, float delay) {
    if (!object || object->IsDestroyRequested()) return;
    // The target is not marked yet, so it keeps running and an immediate request can overtake this
    // one. A delay of 2 at time 10 falls due at 12; if the object went at 11, the Ref is empty by
    // then.
    if (delay > 0.0f) {
        g.delayed.push_back({Ref<Object>(object), Time::time() + delay});
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object); c && IsTransform(c)) {
        Debug::LogError("Cannot destroy the Transform of '", c->gameObject()->name(),
                        "'; destroy the game object instead");
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The whole subtree is marked at once, so its components get no further Start or per-frame
        // calls, while OnDisable and OnDestroy wait for the flush. Only the root is queued, as
        // DestroyNow takes the tree with it.
        std::vector<GameObject*> subtree;
        CollectSubtree(go, subtree);
        for (GameObject* o : subtree) {
            o->m_destroyRequested = true;
            for (auto& c : o->m_components) c->m_destroyRequested = true;
        }
    } else {
        object->m_destroyRequested = true;
    }
    g.destroyQueue.emplace_back(object);
}

void Lifecycle::TickDelayedDestroys() {
    if (g.delayed.empty()) return;
    float now = Time::time();
    if (std::none_of(g.delayed.begin(), g.delayed.end(), [now](const DelayedDestroy& d) { return d.due <= now; })) return;
    std::vector<DelayedDestroy> due;
    // Entries not yet due stay in front and both groups keep their order. At time 5, due times 7,
    // 5, 9, 3 leave 7 and 9 waiting and request 5, then 3.
    auto it = std::stable_partition(g.delayed.begin(), g.delayed.end(),
                                    [now](const DelayedDestroy& d) { return d.due > now; });
    due.assign(it, g.delayed.end());
    g.delayed.erase(it, g.delayed.end());
    for (auto& d : due)
        if (Object* o = d.object.get()) RequestDestroy(o, 0.0f);
}

// Runs the callbacks and frees the object before returning. A component is erased from its owner's
// list, a game object goes with its whole subtree, and other objects are simply deleted.
void Lifecycle::DestroyNow(Object* object) {
    if (!object) return;
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (IsTransform(c)) {
            Debug::LogError("Cannot destroy the Transform of '", c->gameObject()->name(), "'");
            return;
        }
        c->m_destroyRequested = true;
        DisableComponent(c);
        // OnDestroy goes only to components that had their Awake, and m_destroyed keeps it from
        // running twice.
        if (c->m_awoken && !c->m_destroyed) {
            c->m_destroyed = true;
            Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
        CoroutineScheduler::StopAll(c);
        Invoker::CancelAll(c);
        GameObject* go = c->gameObject();
        auto& list = go->m_components;
        // Looked up only now, because the callbacks above may have changed the list.
        auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);  // deletes the component
        return;
    }
    auto* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        delete object;
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    // Callbacks may delete objects of this tree, so the passes below go through Refs and skip what
    // has gone.
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    for (GameObject* o : subtree) {
        o->m_destroyRequested = true;
        for (auto& c : o->m_components) c->m_destroyRequested = true;
    }
    // Every OnDisable in the tree comes before the first OnDestroy.
    for (auto& r : refs) {
        GameObject* o = r.get();
        if (!o) continue;
        for (size_t i = 0; i < o->m_components.size(); ++i) DisableComponent(o->m_components[i].get());
    }
    for (auto& r : refs) {
        GameObject* o = r.get();
        if (!o) continue;
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_awoken && !c->m_destroyed && !IsTransform(c)) {
                c->m_destroyed = true;
                Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
            }
            // Done after OnDestroy, so that coroutines or delayed calls it started are stopped
            // too.
            CoroutineScheduler::StopAll(c);
            Invoker::CancelAll(c);
        }
    }
    GameObject* root = refs.front().get();
    if (!root) return;
    // Callbacks may have re-parented things; take the tree as it stands now.
    subtree.clear();
    CollectSubtree(root, subtree);
    Transform* t = root->transform();
    // Only the root is linked to anything that survives, either a parent or the scene's root list.
    if (t->parent()) {
        t->RemoveFromParentList();
        t->m_parent = nullptr;
    } else if (root->m_scene) {
        root->m_scene->RemoveRoot(root);
    }
    // Children go before parents, with their links cut first. Release hands over ownership, and
    // the reset deletes the object.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        o->transform()->m_children.clear();
        o->transform()->m_parent = nullptr;
        if (o->m_scene) o->m_scene->Release(o).reset();
    }
}

void Lifecycle::FlushDestroyed() {
    int guard = 0;
    // OnDestroy may queue further destroys, which the next round handles. The limit of 64 rounds
    // keeps an endless chain from hanging the frame; the remainder stays queued.
    while (!g.destroyQueue.empty() && guard++ < 64) {
        std::vector<Ref<Object>> queue;
        queue.swap(g.destroyQueue);
        for (auto& ref : queue)
            if (Object* o = ref.get()) DestroyNow(o);
    }
    // Compacts only when holes are both numerous and over a quarter of the list: 100 holes in 300
    // entries qualify, 100 in 500 do not.
    if (g.holes > 64 && g.holes * 4 > g.behaviours.size()) {
        auto& b = g.behaviours;
        b.erase(std::remove(b.begin(), b.end(), nullptr), b.end());
        for (size_t i = 0; i < b.size(); ++i) b[i]->m_behaviourSlot = static_cast<int>(i);
        g.holes = 0;
    }
    for (int step = 0; step < k_Steps; ++step) {
        StepList& list = g.steps[step];
        if (list.holes > 64 && list.holes * 4 > list.components.size()) CompactStep(step);
    }
}

bool Lifecycle::HasPendingDestroys() { return !g.destroyQueue.empty(); }

// A Start that enables more components extends the list, and they start in this same pass. A
// component disabled meanwhile is skipped and queued again when it is next enabled.
void Lifecycle::RunStarts() {
    for (size_t i = 0; i < g.pendingStarts.size(); ++i) {
        Component* c = g.pendingStarts[i].get();
        if (!c || c->m_started || !c->m_enableCalled || c->IsDestroyRequested()) continue;
        c->m_started = true;
        Guarded(c, "Start", [c] { c->Start(); });
    }
    g.pendingStarts.clear();
}

// Components added during the step wait for the next frame; one removed during its own call is looked at no more.
#define ENGINE_RUN_STAGE(method, step)                                                       \
    RunStarts();                                                                             \
    StepList& list = g.steps[step];                                                          \
    for (size_t i = 0, n = list.components.size(); i < n && i < list.components.size(); ++i) { \
        Component* c = list.components[i];                                                   \
        if (!c || !c->m_started || !c->m_enableCalled || c->m_destroyRequested) continue;    \
        Guarded(c, #method, [c] { c->method(); });                                           \
        if (list.components[i] == c && (c->m_stepsNotOverridden & (1u << (step))))           \
            LeaveStep(step, i);                                                              \
    }

// Pending Starts run first, so a component has started before its first step. The second bound in
// the loop covers a list that shrinks during a call, and the bit is read after the call, so a
// component without this step is called once and then leaves.
void Lifecycle::RunFixedUpdate() { ENGINE_RUN_STAGE(FixedUpdate, int(Step::FixedUpdate)) }
void Lifecycle::RunUpdate() { ENGINE_RUN_STAGE(Update, int(Step::Update)) }
void Lifecycle::RunLateUpdate() { ENGINE_RUN_STAGE(LateUpdate, int(Step::LateUpdate)) }
#undef ENGINE_RUN_STAGE

// Reaches enabled components even before their Start. Components added by a handler land beyond n
// and miss this round; the list must not be compacted while the loop runs.
void Lifecycle::BroadcastFocus(bool hasFocus) {
    for (size_t i = 0, n = g.behaviours.size(); i < n; ++i)
        if (Component* c = g.behaviours[i]; c && c->m_enableCalled)
            Guarded(c, "OnApplicationFocus", [c, hasFocus] { c->OnApplicationFocus(hasFocus); });
}

// As with focus, a component already marked for destruction still hears this until DestroyNow
// disables it.
void Lifecycle::BroadcastPause(bool paused) {
    for (size_t i = 0, n = g.behaviours.size(); i < n; ++i)
        if (Component* c = g.behaviours[i]; c && c->m_enableCalled)
            Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

size_t Lifecycle::behaviourCount() { return g.behaviours.size() - g.holes; }

size_t Lifecycle::componentsInStep(Step step) {
    const StepList& list = g.steps[static_cast<int>(step)];
    return list.components.size() - list.holes;
}

// Drops queued starts, batches and destroys without running them. Components still registered
// stay, with their slots renumbered.
void Lifecycle::Reset() {
    g.pendingStarts.clear();
    g.batchObjects.clear();
    g.batchDepth = 0;
    g.destroyQueue.clear();
    g.delayed.clear();
    g.behaviours.erase(std::remove(g.behaviours.begin(), g.behaviours.end(), nullptr), g.behaviours.end());
    for (size_t i = 0; i < g.behaviours.size(); ++i) g.behaviours[i]->m_behaviourSlot = static_cast<int>(i);
    g.holes = 0;
    for (int step = 0; step < k_Steps; ++step) CompactStep(step);
}

// Forgets delayed destroys aimed at root or anything beneath it, found by climbing from each
// target through its parents. Entries whose target has died are swept out too; requests already in
// destroyQueue are unaffected.
void Lifecycle::CancelDelayedDestroys(GameObject* root) {
    if (!root || g.delayed.empty()) return;
    auto below = [root](Object* o) {
        const auto* c = dynamic_cast<Component*>(o);
        const auto* go = c ? c->gameObject() : dynamic_cast<GameObject*>(o);
        for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (t->gameObject() == root) return true;
        return false;
    };
    std::erase_if(g.delayed, [&](const DelayedDestroy& d) { return !d.object.get() || below(d.object.get()); });
}

void Destroy(Object* object, float delay) { Lifecycle::RequestDestroy(object, delay); }
void CancelDelayedDestroys(GameObject* root) { Lifecycle::CancelDelayedDestroys(root); }
void DestroyImmediate(Object* object) { Lifecycle::DestroyNow(object); }

}  // namespace engine
