/*
 * Turns economy cues into sounds: while enabled, the component listens on the shared cue delegate,
 * and OnCue picks a clip, plays it once and counts it.
 */
#include "shop/EconomySounds.h"

#include "engine/audio/AudioCodecs.h"
#include "engine/audio/AudioSource.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void EconomySounds::OnEnable() { cued.Add(this, &EconomySounds::OnCue); }

void EconomySounds::OnDisable() { cued.Remove(this, &EconomySounds::OnCue); }

void EconomySounds::OnCue(EconomyCue cue) {
    const std::shared_ptr<engine::AudioClip>* clip = &purchaseClip;
    // Purchase needs no branch, as the pointer starts on its clip.
    if (cue == EconomyCue::Refused) clip = &refusedClip;
    else if (cue == EconomyCue::Reward) clip = &rewardClip;
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    if (*clip) source->PlayOneShot(*clip);
    // Counted even when no clip is set. The enum value is the index, so Reward (2) must stay the
    // slot rewards() reads.
    ++m_played[static_cast<int>(cue)];
}

void EconomySounds::Reflect(engine::TypeBuilder<EconomySounds>& t) {
    t.Field("purchaseClip", &EconomySounds::purchaseClip);
    t.Field("refusedClip", &EconomySounds::refusedClip);
    t.Field("rewardClip", &EconomySounds::rewardClip);
    t.Operation("purchases", &EconomySounds::purchases);
    t.Operation("refusals", &EconomySounds::refusals);
    t.Operation("rewards", &EconomySounds::rewards);
}

}  // namespace saltmarrow
