#pragma once
// A piece of behaviour or data on a game object, driven by the engine's life cycle.
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collision;
struct ControllerColliderHit;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    /// Kept from when it was added (an object's transform never changes).
    Transform* transform() const { return m_transform; }
    const std::string& name() const override;
    void SetName(std::string name) override;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return m_enableCalled; }
    bool CompareTag(std::string_view tag) const;

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // --- life cycle; override what the component needs ---
    // The empty per-frame steps note that the component's class has none of its own, and the frame stops
    // calling it for that step (so an override that calls them is taken for having none).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { m_stepsNotOverridden |= 1u << 0; }
    virtual void Update() { m_stepsNotOverridden |= 1u << 1; }
    virtual void LateUpdate() { m_stepsNotOverridden |= 1u << 2; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) {}
    virtual void OnAnimatorMove() {}

    // --- routines and delayed calls ---
    CoroutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    template <typename T> void Invoke(void (T::*method)(), float delay) {
        InvokeImpl(Key(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, -1.0f);
    }
    template <typename T> void InvokeRepeating(void (T::*method)(), float delay, float rate) {
        InvokeImpl(Key(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, rate);
    }
    void CancelInvoke();
    template <typename T> void CancelInvoke(void (T::*method)()) { CancelInvokeImpl(Key(method)); }
    bool IsInvoking() const;
    template <typename T> bool IsInvoking(void (T::*method)()) const { return IsInvokingImpl(Key(method)); }

    /// Registered type name (set when made through the type registry), e.g. "Rigidbody".
    const std::string& typeName() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Lifecycle;

    using InvokeKey = std::vector<unsigned char>;
    template <typename P> static InvokeKey Key(P p) {
        InvokeKey k(sizeof(P));
        std::memcpy(k.data(), &p, sizeof(P));
        return k;
    }
    void InvokeImpl(InvokeKey key, std::function<void()> call, float delay, float rate);
    void CancelInvokeImpl(const InvokeKey& key);
    bool IsInvokingImpl(const InvokeKey& key) const;

    GameObject* m_gameObject = nullptr;
    Transform* m_transform = nullptr;
    const std::string* m_typeName = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enableCalled = false;  // between OnEnable and OnDisable
    bool m_started = false;
    bool m_destroyed = false;     // OnDestroy ran
    int m_behaviourSlot = -1;
    // Per-frame steps (FixedUpdate, Update, LateUpdate): place in each step's list, and which the class leaves empty.
    int m_stepSlots[3] = {-1, -1, -1};
    unsigned m_stepsNotOverridden = 0;

public:
    // Set by the type registry when it creates the component.
    void SetTypeNameInternal(const std::string* name) { m_typeName = name; }
};

}  // namespace engine

// Template members need the complete GameObject.
#include "engine/core/GameObject.h"
