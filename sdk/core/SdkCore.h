#pragma once
// Start-up of the SDK core. The app calls StartSdkCore once, on the main
// thread, after the engine runtime is up (scenes, input, audio, data folder)
// and before the first scene loads; it does what the SDK's "start when the
// app loads" hooks do:
//   1. MainThreadQueue::Init   - the persistent queue object
//   2. Prefs::InitTimes        - open count, first/last open times
//   3. DisableSoundOnAd::Init  - mute while full-screen ads play
//   4. AccessPattern::Init     - console tap pattern (when configured)
// and adds the SDK's automation commands (sdk.listen, sdk.heard, sdk.raise,
// sdk.console). Calling it again does nothing.
namespace engine {
class TypeRegistry;
}

namespace Ostrel::Core {

void StartSdkCore();
/// True once StartSdkCore has run in this process.
bool SdkCoreStarted();

/// Registers the SDK core's component types (queue, MVC application and views).
void RegisterSdkCoreTypes(engine::TypeRegistry& registry);

}  // namespace Ostrel::Core
