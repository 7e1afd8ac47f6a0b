/*
 * Forwards the ad controllers' shared needs to the SDK core: settings from Advertising, queued
 * work and routines to the main-thread queue, and events to the bus.
 */
#include "sdk/ads/AdsRuntime.h"

#include "sdk/ads/Advertising.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/MainThreadQueue.h"

#include <stdexcept>

namespace Ostrel::Ads::detail {

Core::GameConfig& Settings() {
    if (!Advertising::settings)
        throw std::logic_error("[Ads] the ads configuration is used before Advertising has started");
    return *Advertising::settings;
}

void EnqueueOnMain(std::function<void()> work) { Core::MainThreadQueue::Enqueue(std::move(work)); }

void StartRoutine(engine::Routine routine) {
    // Without a queue instance the routine is not started and the caller is not told.
    if (Core::MainThreadQueue* queue = Core::MainThreadQueue::Instance()) queue->StartCoroutine(std::move(routine));
}

void Raise(Core::OstrelEvent event, const Core::EventArgs* args) { Core::EventSystem::CallEvent(event, args); }

}  // namespace Ostrel::Ads::detail
