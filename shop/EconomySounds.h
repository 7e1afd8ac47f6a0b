#pragma once
// The economy's sounds: while enabled, a purchase, a refused purchase and a granted
// reward (a video watched to the end, a daily reward claimed) anywhere in the game
// play their clip through this object's audio source. Game code raises the cue; the
// scene decides whether and what it sounds like.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

#include <memory>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

enum class EconomyCue { Purchase, Refused, Reward };

class EconomySounds : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> purchaseClip;
    std::shared_ptr<engine::AudioClip> refusedClip;
    std::shared_ptr<engine::AudioClip> rewardClip;

    /// Raised by the shop and the rewards; heard by every enabled EconomySounds.
    static void Cue(EconomyCue cue) { cued.Invoke(cue); }
    static inline engine::Delegate<EconomyCue> cued;

    /// How many times each cue has sounded here (automation and tests listen with these).
    int purchases() const { return m_played[0]; }
    int refusals() const { return m_played[1]; }
    int rewards() const { return m_played[2]; }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<EconomySounds>& t);

private:
    void OnCue(EconomyCue cue);
    int m_played[3] = {0, 0, 0};
};

}  // namespace saltmarrow
