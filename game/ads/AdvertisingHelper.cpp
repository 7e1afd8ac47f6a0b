/*
 * Decides when gameplay may trigger an ad and passes the request to the ads manager. Boarding a
 * vehicle goes through a switch, a mission check and a timer held in lastShowTime, while pausing
 * needs only its switch and an initialised manager. Install hands both triggers to the gameplay
 * links.
 */
#include "game/ads/AdvertisingHelper.h"

#include "game/ads/AdvertisingSettings.h"
#include "game/missionflow/MissionCurrentData.h"
#include "player/AdvertisingHelperLink.h"

#include "sdk/ads/Advertising.h"

#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"

namespace saltmarrow {

using Ostrel::Ads::Advertising;

namespace {

// The clock counts game time, which a fresh runtime starts again from zero.
void SetLastShowTime(float time) {
    // The static initialiser runs once, on the first call, so the reset handler is added a single
    // time however often the clock is set.
    static const bool resets =
        (engine::ResetRegistry::Add("boarding interstitial clock", [] { AdvertisingHelper::lastShowTime = 0; }), true);
    (void)resets;
    AdvertisingHelper::lastShowTime = time;
}

}  // namespace

int AdvertisingHelper::MissionID() { return MissionCurrentData::GetOrCreate()->current; }

bool AdvertisingHelper::CanShowAdditionalInterstitial(const char*) {
    const float now = engine::Time::time();
    // Zero means the clock has not started, so a start at time 0 is stored as 1e-6 to keep it from
    // looking unstarted.
    if (lastShowTime == 0) {
        // The first boarding only starts the clock.
        SetLastShowTime(now > 0 ? now : 1e-6f);
        return false;
    }
    // With a last show at 100 and a period of 120, boarding at 220 is still refused and at 221 is
    // allowed.
    return lastShowTime + static_cast<float>(AdvertisingSettings::Current().free_run_interstitial_period) < now;
}

void AdvertisingHelper::ShowInterstitialOnEnterVehicle() {
    if (!AdvertisingSettings::Current().interstitial_on_vehicleenter_infreerun) return;
    if (MissionID() != 0) return;
    // Kept after the switch and mission checks because it can start the clock; boardings during a
    // mission must not do that.
    if (!CanShowAdditionalInterstitial("vehicle_enter")) return;
    if (!Advertising::IsInitialized()) return;
    // Restarted only once the manager is initialised, so a boarding before that does not use up
    // the period.
    SetLastShowTime(engine::Time::time());
    Advertising::ShowInterstitial(false);
}

void AdvertisingHelper::ShowInterstitialOnPause() {
    if (AdvertisingSettings::Current().interstitial_on_pause && Advertising::IsInitialized())
        Advertising::ShowInterstitial(false);
}

bool AdvertisingHelper::IsRewardedReady() { return Advertising::IsRewardedVideoReady(false); }

void AdvertisingHelper::ShowRewardedVideo(const Ostrel::Ads::AdBoolCallback& callback) {
    if (!IsRewardedReady()) {
        if (callback && callback.IsTargetAlive()) callback(false);
        return;
    }
    // Added before playback starts, so the callback is in place when the result comes.
    Advertising::AddVideoRewardCallback(callback);
    Advertising::ShowRewardedVideo();
}

void AdvertisingHelper::RemoveRewardCallback(const Ostrel::Ads::AdBoolCallback& callback) {
    Advertising::RemoveVideoRewardCallback(callback);
}

void AdvertisingHelper::Install() {
    AdvertisingHelperLink::SetShowInterstitialOnEnterVehicle(&AdvertisingHelper::ShowInterstitialOnEnterVehicle);
    AdvertisingHelperLink::SetShowInterstitialOnPause(&AdvertisingHelper::ShowInterstitialOnPause);
}

}  // namespace saltmarrow
