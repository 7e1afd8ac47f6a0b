#pragma once
// The life-cycle bookkeeping behind GameObject and Component: waking, enabling,
// starting, the per-frame calls and queued destruction. Engine-internal.
#include <cstddef>

namespace engine {

class Component;
class GameObject;
class Object;
class Scene;

class Lifecycle {
public:
    static void ComponentAdded(Component* component);
    static void ComponentRemoved(Component* component);
    static void SetActive(GameObject* object, bool active);
    static void SetEnabled(Component* component, bool enabled);

    /// While a batch is open, new objects wait; closing the last batch wakes them in order.
    /// Scene loads and Instantiate build whole trees inside one.
    static void BeginActivationBatch();
    static void EndActivationBatch();

    /// Wakes every object of a scene that was built asleep.
    static void WakeScene(Scene* scene);
    /// Wakes a tree that was taken out of a sleeping scene (kept across loads while it was being built).
    static void WakeTreeIfWaiting(GameObject* root);

    static void RequestDestroy(Object* object, float delay);
    static void DestroyNow(Object* object);
    static void TickDelayedDestroys();
    static void CancelDelayedDestroys(GameObject* root);
    static void FlushDestroyed();
    static bool HasPendingDestroys();

    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void BroadcastFocus(bool hasFocus);
    static void BroadcastPause(bool paused);

    static size_t behaviourCount();
    enum class Step { FixedUpdate, Update, LateUpdate };
    /// Components a per-frame step still calls: those whose class has the step (or not yet called once).
    static size_t componentsInStep(Step step);
    static void Reset();

    /// Recomputes activeInHierarchy below `object` after activation or parenting changes.
    static void RefreshHierarchyActive(GameObject* object, bool parentActive);

private:
    static void WakeObject(GameObject* object);
    static void EnableComponent(Component* c);
    static void DisableComponent(Component* c);
    static void LeaveStep(int step, size_t index);
    static void CompactStep(int step);
};

/// Scoped activation batch.
class ActivationBatch {
public:
    ActivationBatch() { Lifecycle::BeginActivationBatch(); }
    ~ActivationBatch() { Lifecycle::EndActivationBatch(); }
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
};

}  // namespace engine
