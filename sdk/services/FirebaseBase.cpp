/*
 * Brings up the hosted services and then the SDK's wrappers. Awake claims the single instance slot
 * and starts an asynchronous dependency check. Only when that check reports Available does its
 * completion set app and queue RunStartUpSequence, which does the rest on the main thread. The
 * order matters, because FirebaseMessages::Init reads app and does nothing while it is null.
 */
#include "sdk/services/FirebaseBase.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/core/Prefs.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/AutoAnalytics.h"
#include "sdk/services/FirebaseMessages.h"
#include "sdk/services/RemoteConfig.h"

#include <atomic>

namespace Ostrel::Fire {
namespace {

// Set on the service thread when the dependency check succeeds, read on the main thread.
std::atomic<platform::HostedServices*> g_startedApp{nullptr};

}  // namespace

void FirebaseBase::Awake() {
    // A second service object loses the claim and destroys itself before it reaches the dependency
    // check.
    if (!Instance.Claim(this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    AutoAnalytics::Init();

    platform::HostedServices& services = servicesProvider ? servicesProvider() : platform::HostedServices::DefaultInstance();
    // Captures the services but not this, so a component destroyed before the check ends leaves no
    // dangling pointer behind in the completion.
    services.CheckAndFixDependenciesAsync([&services](platform::DependencyStatus status) {
        if (status != platform::DependencyStatus::Available) {
            engine::Debug::LogWarning("Hosted services are ", platform::ToString(status),
                                      "; analytics, remote configuration and push messages stay off this run");
            return;
        }
        g_startedApp.store(&services);
        app = &services;
        InitializeFirebase();
    });
}

void FirebaseBase::OnDestroy() {
    // Also for a duplicate: push messages stop for the whole process.
    FirebaseMessages::ClearCallbacks();
}

void FirebaseBase::InitializeFirebase() { Core::MainThreadQueue::Enqueue(&FirebaseBase::RunStartUpSequence); }

void FirebaseBase::RunStartUpSequence() {
    FirebaseBase* self = Instance.get();
    // Nothing to start when the slot is empty by the time the queue runs this.
    if (!self) return;
    // A reference that is already set wins; a missing one is looked up on the same object.
    if (!self->analytics) self->analytics = self->GetComponent<Analytics>();
    if (!self->remoteConfig) self->remoteConfig = self->GetComponent<RemoteConfig>();

    Core::Utilities::Prefs::InitTimes();
    Core::EventSystem::CallEvent(Core::OstrelEvent::OnFirebasePreInit);
    if (self->analytics) Analytics::Init();
    else engine::Debug::LogWarning("FirebaseBase: no Analytics component on ", self->gameObject()->name());
    FirebaseMessages::Init();
    // This only starts the routine. The fetch may still be under way when OnFirebasePostInit is
    // raised below, so that event does not promise remote values.
    if (RemoteConfig* rc = self->remoteConfig.get()) rc->StartCoroutine(rc->InitializationRoutine());
    else engine::Debug::LogWarning("FirebaseBase: no RemoteConfig component on ", self->gameObject()->name());
    Core::EventSystem::CallEvent(Core::OstrelEvent::OnFirebasePostInit);
}

engine::GameObject* FirebaseBase::CreateServiceObject() {
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    object->AddComponent<Analytics>();
    object->AddComponent<RemoteConfig>();
    // Added last, so the two components it looks up are on the object whenever its Awake runs.
    auto* base = object->AddComponent<FirebaseBase>();
    base->analytics = object->GetComponent<Analytics>();
    base->remoteConfig = object->GetComponent<RemoteConfig>();
    return object;
}

void FirebaseBase::ResetForTests() {
    Instance.Reset();
    app = nullptr;
    g_startedApp.store(nullptr);
    // With the provider empty, the next Awake uses the default services again.
    servicesProvider = nullptr;
}

void FirebaseBase::Reflect(engine::TypeBuilder<FirebaseBase>& t) {
    t.Field("analytics", &FirebaseBase::analytics);
    t.Field("remoteConfig", &FirebaseBase::remoteConfig);
}

}  // namespace Ostrel::Fire
