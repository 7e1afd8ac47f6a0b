/*
 * Ties the master volume to the show and closed events of interstitial and rewarded ads, with one
 * flag and one remembered volume shared by both kinds.
 */
#include "sdk/core/DisableSoundOnAd.h"

#include "engine/audio/AudioListener.h"
#include "sdk/core/EventSystem.h"

namespace Ostrel::Core {

void DisableSoundOnAd::Init() {
    // Registering twice is refused by the bus, so Init may run more than once.
    EventSystem::RegisterEventListener(OstrelEvent::OnAdvertisingInterstitialShow, &DisableSoundOnAd::DisableSound);
    EventSystem::RegisterEventListener(OstrelEvent::OnAdvertisingRewardedVideoShow, &DisableSoundOnAd::DisableSound);
    EventSystem::RegisterEventListener(OstrelEvent::OnAdvertisingInterstitialClosed, &DisableSoundOnAd::EnableSound);
    EventSystem::RegisterEventListener(OstrelEvent::OnAdvertisingRewardedVideoClosed, &DisableSoundOnAd::EnableSound);
}

void DisableSoundOnAd::DisableSound(const EventArgs*) {
    // A second pass would read the muted volume 0 and remember that as the one to restore.
    if (soundDisabled) return;
    soundDisabled = true;
    previousVolume = engine::AudioListener::volume();
    engine::AudioListener::SetVolume(0.0f);
}

void DisableSoundOnAd::EnableSound(const EventArgs*) {
    // Without a mute in force, a closed event would overwrite the current volume with an old one.
    if (!soundDisabled) return;
    engine::AudioListener::SetVolume(previousVolume);
    soundDisabled = false;
}

}  // namespace Ostrel::Core
