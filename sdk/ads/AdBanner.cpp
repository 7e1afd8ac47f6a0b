/*
 * Loads one banner through the mediation agent and shows or hides it on request. A show request
 * acts at once when isLoaded is set; otherwise it leaves showOnLoad behind for the load to find.
 * The SDK's load events pass through the main-thread queue to LoadedWork, which settles whether
 * the new banner appears. Init reads the ads settings, so it has to run after start-up has taken
 * them.
 */
#include "sdk/ads/AdBanner.h"

#include "engine/core/Debug.h"
#include "platform/ads/AdMediation.h"
#include "sdk/ads/AdsRuntime.h"

namespace Ostrel::Ads {

using Core::OstrelEvent;
using detail::Raise;

platform::AdBannerSize AdBanner::bannerSize = platform::AdBannerSize::Standard();
int32_t AdBanner::currentBannerPosition = 0;
bool AdBanner::isLoaded = false;
bool AdBanner::showOnLoad = false;

namespace {
platform::AdMediationAgent& Agent() { return platform::AdMediation::Agent(); }
}

void AdBanner::Init() {
    BindEvents();
    showOnLoad = detail::Settings().showBannerOnLoad;
    if (showOnLoad) LoadBanner(detail::Settings().default_banner_position);
}

void AdBanner::BindEvents() {
    auto& events = platform::AdMediation::Events();
    events.OnBannerAdLoaded.Add(&OnSdkLoaded);
    events.OnBannerAdLoadFailed.Add(&OnSdkLoadFailed);
}

void AdBanner::LoadBanner(Core::BannerPosition position) {
    // The SDK numbers positions as we do; a number that is no position is passed
    // through and refused by the SDK.
    Agent().LoadBanner(bannerSize, static_cast<platform::AdBannerPosition>(position));
    currentBannerPosition = static_cast<int32_t>(position);
}

void AdBanner::ShowBanner() {
    if (isLoaded) {
        Agent().DisplayBanner();
        Raise(OstrelEvent::OnAdvertisingBannerShow);
    } else {
        showOnLoad = true;  // shown when the load arrives
    }
}

void AdBanner::ShowBanner(Core::BannerPosition position) {
    // A new position needs a new banner. Going from 1 to 2 destroys the old one and clears
    // isLoaded, so the ShowBanner() below only sets showOnLoad and the banner appears when its
    // load arrives.
    if (static_cast<int32_t>(position) != currentBannerPosition) {
        Agent().DestroyBanner();
        isLoaded = false;
        LoadBanner(position);
    }
    ShowBanner();
}

void AdBanner::HideBanner() {
    Agent().HideBanner();
    Raise(OstrelEvent::OnAdvertisingBannerHide);
    // Also cancels a show still waiting for its load; otherwise the banner would appear after the
    // game hid it.
    showOnLoad = false;
}

void AdBanner::LoadedWork() {
    isLoaded = true;
    Raise(OstrelEvent::OnAdvertisingBannerLoaded);
    // A load nobody asked to see is hidden explicitly, so listeners get the hide event right after
    // the loaded one.
    if (showOnLoad) ShowBanner();
    else HideBanner();
}

void AdBanner::LoadFailedWork(const platform::AdError& error) {
    engine::Debug::LogWarning("[Ads] banner failed to load: ", error.description, " (", error.code, ")");
    Raise(OstrelEvent::OnAdvertisingBannerLoadFailed);
}

void AdBanner::OnSdkLoaded() { detail::EnqueueOnMain(&LoadedWork); }
void AdBanner::OnSdkLoadFailed(platform::AdError error) {
    detail::EnqueueOnMain([error] { LoadFailedWork(error); });
}

void AdBanner::FakeBannerLoaded() { LoadedWork(); }
void AdBanner::FakeBannerDestroyed() { isLoaded = false; }

void AdBanner::Reset() {
    auto& events = platform::AdMediation::Events();
    events.OnBannerAdLoaded.Remove(&OnSdkLoaded);
    events.OnBannerAdLoadFailed.Remove(&OnSdkLoadFailed);
    bannerSize = platform::AdBannerSize::Standard();
    currentBannerPosition = 0;
    isLoaded = false;
    showOnLoad = false;
}

}  // namespace Ostrel::Ads
