/*
 * Starts the SDK core's services in a fixed order, once per runtime, and separately registers its
 * component types with the engine by name. One flag guards the start, and a ResetRegistry hook
 * clears it for the next runtime.
 */
#include "sdk/core/SdkCore.h"

#include "engine/core/Debug.h"
#include "engine/core/ResetRegistry.h"
#include "engine/serialize/TypeRegistry.h"
#include "sdk/core/AccessPattern.h"
#include "sdk/core/DisableSoundOnAd.h"
#include "sdk/core/MainThreadQueue.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "sdk/core/MVC/BaseApplication.h"
#include "sdk/core/MVC/Views/AnimatorView.h"
#include "sdk/core/MVC/Views/ButtonView.h"
#include "sdk/core/MVC/Views/ColliderViews.h"
#include "sdk/core/MVC/Views/ControlViews.h"
#include "sdk/core/MVC/Views/DragDropViews.h"
#include "sdk/core/MVC/Views/RaycastView.h"
#include "sdk/core/MVC/Views/TimerView.h"
#include "sdk/core/Prefs.h"
#include "sdk/core/SdkCoreAutomation.h"

namespace Ostrel::Core {

namespace {
bool g_started = false;
}

void StartSdkCore() {
    if (g_started) return;
    if (!MainThreadQueue::IsMainThread()) {
        // Returns with the flag still clear, so a later call on the main thread can start the SDK.
        engine::Debug::LogError("[SDK] StartSdkCore must run on the main thread; not started");
        return;
    }
    // Set ahead of the steps, so a nested call does nothing and SdkCoreStarted is already true
    // while they run.
    g_started = true;
    // A fresh runtime has no SDK running: the next start sets it up again.
    engine::ResetRegistry::Add("sdk core start", [] { g_started = false; });
    MainThreadQueue::Init();
    // Has its own once-per-run flag, which the hook above leaves alone; Prefs::ResetForNewRun
    // clears that one.
    Utilities::Prefs::InitTimes();
    DisableSoundOnAd::Init();
    AccessPattern::Init();
    // Keeps its own guard too, so starting again after a reset does not add the commands twice.
    RegisterSdkCoreAutomation();
}

bool SdkCoreStarted() { return g_started; }

void RegisterSdkCoreTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<MainThreadQueue>("MainThreadQueue");
    registry.RegisterComponent<MVC::BaseApplication<>>("BaseApplication");
    registry.RegisterComponent<MVC::ButtonView>("ButtonView");
    registry.RegisterComponent<MVC::RaycastView>("RaycastView");
    registry.RegisterComponent<MVC::TriggerView>("TriggerView");
    registry.RegisterComponent<MVC::CollisionView>("CollisionView");
    registry.RegisterComponent<MVC::TimerView>("TimerView");
    registry.RegisterComponent<MVC::ToggleView>("ToggleView");
    registry.RegisterComponent<MVC::DropdownView>("DropdownView");
    registry.RegisterComponent<MVC::InputFieldView>("InputFieldView");
    registry.RegisterComponent<MVC::SliderView>("SliderView");
    registry.RegisterComponent<MVC::DragView>("DragView");
    registry.RegisterComponent<MVC::DropView>("DropView");
    // Goes to the state-behaviour singleton, not to the registry passed in, so it is registered
    // there whichever registry the caller uses.
    engine::StateBehaviourRegistry::Instance().Register<MVC::AnimatorView>("AnimatorView");
}

}  // namespace Ostrel::Core
