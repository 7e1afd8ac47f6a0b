#pragma once
// What the ad controllers share: the configuration taken at start-up, the
// hand-over of SDK events to the main thread, and the persistent component
// that runs their routines (so the routines survive scene changes).
#include "engine/core/Coroutine.h"
#include "sdk/core/EventArgs.h"
#include "sdk/core/GameConfig.h"
#include "sdk/core/OstrelEvent.h"

#include <functional>

namespace Ostrel::Ads::detail {

/// The record the ads manager took at start-up; throws std::logic_error before that.
Core::GameConfig& Settings();
/// Runs `work` on the main thread, one queued item per frame. Callable from any thread.
void EnqueueOnMain(std::function<void()> work);
/// Starts a routine on the main-thread queue's persistent component.
void StartRoutine(engine::Routine routine);
/// Raises an SDK event on the bus.
void Raise(Core::OstrelEvent event, const Core::EventArgs* args = nullptr);

}  // namespace Ostrel::Ads::detail
