#pragma once
// Starts the hosted services once per process and then the SDK's wrappers in a
// fixed order: analytics, push messages, remote configuration. A component on
// the persistent service object, beside Analytics and RemoteConfig.
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "platform/remoteconfig/HostedServices.h"

#include <functional>

namespace engine {
class GameObject;
}

namespace Ostrel::Fire {

class Analytics;
class RemoteConfig;

class FirebaseBase : public engine::Component {
public:
    static constexpr const char* kObjectName = "Ostrel Firebase";

    inline static engine::InstanceSlot<FirebaseBase> Instance;
    /// The services' default app; set once their dependencies are available.
    inline static platform::HostedServices* app = nullptr;
    /// Which services the bootstrap starts (tests give their own); the
    /// process-wide default instance when empty.
    inline static std::function<platform::HostedServices&()> servicesProvider;

    engine::Ref<Analytics> analytics;
    engine::Ref<RemoteConfig> remoteConfig;

    void Awake() override;
    void OnDestroy() override;

    /// Enqueues the start-up sequence on the main-thread queue.
    static void InitializeFirebase();
    /// The sequence itself (main thread).
    static void RunStartUpSequence();

    /// The service object as the first scene would hold it: a persistent object
    /// with FirebaseBase, Analytics and RemoteConfig.
    static engine::GameObject* CreateServiceObject();

    /// Back to "not started" (tests).
    static void ResetForTests();

    static void Reflect(engine::TypeBuilder<FirebaseBase>& t);
};

}  // namespace Ostrel::Fire
