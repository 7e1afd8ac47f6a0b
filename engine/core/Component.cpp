/*
 * Forwards a component's calls to whatever holds the state: its game object, Lifecycle,
 * CoroutineScheduler or Invoker. Most calls pass the component itself along as the owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// The name getters return references, so the fallback must outlive the call; a static does.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}
}  // namespace

// Derived parts are already destroyed here, so virtual calls made through this pointer no longer
// reach their overrides.
Component::~Component() { Lifecycle::ComponentRemoved(this); }


const std::string& Component::name() const { return m_gameObject ? m_gameObject->name() : EmptyName(); }

void Component::SetName(std::string name) {
    // Renames the whole object, since name() reads from it too; without an object the name is
    // dropped.
    if (m_gameObject) m_gameObject->SetName(std::move(name));
}

void Component::SetEnabled(bool enabled) { Lifecycle::SetEnabled(this, enabled); }

bool Component::CompareTag(std::string_view tag) const { return m_gameObject && m_gameObject->CompareTag(tag); }

CoroutineHandle Component::StartCoroutine(Routine routine) { return CoroutineScheduler::Start(this, std::move(routine)); }

void Component::StopCoroutine(CoroutineHandle handle) { CoroutineScheduler::Stop(handle); }

void Component::StopAllCoroutines() { CoroutineScheduler::StopAll(this); }

// The key holds the method pointer's bytes, because a std::function cannot be compared when
// cancelling. Invoke passes a rate of -1, InvokeRepeating the caller's.
void Component::InvokeImpl(InvokeKey key, std::function<void()> call, float delay, float rate) {
    Invoker::Add(this, std::move(key), std::move(call), delay, rate);
}

void Component::CancelInvoke() { Invoker::CancelAll(this); }

void Component::CancelInvokeImpl(const InvokeKey& key) { Invoker::Cancel(this, key); }

bool Component::IsInvoking() const { return Invoker::IsInvoking(this, nullptr); }

bool Component::IsInvokingImpl(const InvokeKey& key) const { return Invoker::IsInvoking(this, &key); }

const std::string& Component::typeName() const { return m_typeName ? *m_typeName : EmptyName(); }

}  // namespace engine
