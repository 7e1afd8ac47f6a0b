#include "sdk/core/SdkCore.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "sdk/core/AccessPattern.h"
#include "sdk/core/DisableSoundOnAd.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/core/MVC/BaseApplication.h"
#include "sdk/core/Prefs.h"

namespace Ostrel::Core {

namespace {
bool g_started = false;
}

void StartSdkCore() {
    if (g_started) return;
    if (!MainThreadQueue::IsMainThread()) {
        engine::Debug::LogError("[SDK] StartSdkCore must run on the main thread; not started");
        return;
    }
    g_started = true;
    MainThreadQueue::Init();
    Utilities::Prefs::InitTimes();
    DisableSoundOnAd::Init();
    AccessPattern::Init();
}

bool SdkCoreStarted() { return g_started; }

void RegisterSdkCoreTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<MainThreadQueue>("MainThreadQueue");
    registry.RegisterComponent<MVC::BaseApplication<>>("BaseApplication");
}

}  // namespace Ostrel::Core
