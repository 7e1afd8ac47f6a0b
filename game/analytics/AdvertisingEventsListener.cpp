/*
 * Turns mission events into interstitial requests, using the remote switches and a count of
 * missions played. The count is loaded from preferences on enable, raised as missions end, and
 * written back on disable. Mission endings pass through CanShowBasedOnMissionsPlayed, which counts
 * the mission and then applies the frequency rule; the loading event skips the count.
 */
#include "game/analytics/AdvertisingEventsListener.h"

#include "game/ads/AdvertisingSettings.h"

#include "sdk/ads/Advertising.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"

namespace saltmarrow {

using Ostrel::Ads::Advertising;

// With fromLevel 3 and every 2, counts 1 and 2 are refused, 3, 5 and 7 are allowed, and 4 and 6
// are refused.
bool AdvertisingEventsListener::AllowsInterstitial(int played, int fromLevel, int every) {
    // Allows every request whatever the count, even 0, which the next check would refuse.
    if (fromLevel == 1 && every == 1) return true;
    if (played < fromLevel) return false;
    if (played == fromLevel) return true;
    // Past the first level: one request every `every` missions counted from it;
    // an interval of 0 or below means none after the first.
    return every > 0 && (played - fromLevel) % every == 0;
}

void AdvertisingEventsListener::OnEnable() {
    GameEventsListener::OnEnable();
    // The stored count replaces whatever the field held.
    MissionsPlayed = engine::PlayerPrefs::GetInt(kMissionsPlayedKey, 0);
}

void AdvertisingEventsListener::OnDisable() {
    GameEventsListener::OnDisable();
    engine::PlayerPrefs::SetInt(kMissionsPlayedKey, MissionsPlayed);
}

void AdvertisingEventsListener::OnMissionLoading() {
    if (Advertising::IsInitialized() && AdvertisingSettings::Current().interstitial_on_loading)
        Advertising::ShowInterstitial(false);
}

void AdvertisingEventsListener::OnMissionCompleted() {
    // Checked before counting, so a mission that ends before the ads manager is ready does not
    // raise the count.
    if (!Advertising::IsInitialized()) {
        engine::Debug::Log("[ADS] null instance");
        return;
    }
    if (!AdvertisingSettings::Current().interstitial_on_complete) {
        engine::Debug::Log("[ADS] interstitial_on_complete");
        return;
    }
    // Call this once per mission end, because asking also counts the mission.
    if (CanShowBasedOnMissionsPlayed(MissionStatus::Complete)) Advertising::ShowInterstitial(false);
    else engine::Debug::Log("[ADS] CanShowBasedOnMissionsPlayed");
}

void AdvertisingEventsListener::OnMissionFailed() {
    if (Advertising::IsInitialized() && AdvertisingSettings::Current().interstitial_on_failed &&
        CanShowBasedOnMissionsPlayed(MissionStatus::Failed))
        Advertising::ShowInterstitial(false);
}

bool AdvertisingEventsListener::CanShowBasedOnMissionsPlayed(MissionStatus status) {
    const AdvertisingSettings& s = AdvertisingSettings::Current();
    // Completed and failed missions share one count, and an ending whose switch is off is not
    // counted. With a stored count of 2 and a first level of 3, the next counted ending makes it 3
    // and allows an ad.
    if ((status == MissionStatus::Complete && s.interstitial_on_complete) ||
        (status == MissionStatus::Failed && s.interstitial_on_failed))
        ++MissionsPlayed;
    return AllowsInterstitial(MissionsPlayed, s.interstitial_from_level, s.interstitial_every_x_games);
}

void AdvertisingEventsListener::Reflect(engine::TypeBuilder<AdvertisingEventsListener>& t) {
    t.Field("MissionsPlayed", &AdvertisingEventsListener::MissionsPlayed);
}

}  // namespace saltmarrow
