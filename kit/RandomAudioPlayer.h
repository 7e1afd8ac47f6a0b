#pragma once
// Plays a random clip from a bank through the AudioSource on its object, with a
// slightly varied pitch. Banks can be overridden per ground material (footsteps
// and landings sound different on sand, wood and stone), and a material override
// holds several banks (soft and hard landings). `playing` and `canPlay` are the
// mark and latch footstep logic uses to play one clip per footfall.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class AudioSource;
class Material;
}  // namespace engine

namespace kit {

struct SoundBank {
    std::string name;
    std::vector<std::string> clips;  // asset paths
    static void Reflect(engine::TypeBuilder<SoundBank>& t);

    /// Clips made in code (and those loaded from the paths).
    std::vector<std::shared_ptr<engine::AudioClip>> loaded;
    const std::vector<std::shared_ptr<engine::AudioClip>>& Clips();

private:
    bool m_resolved = false;
};

struct MaterialAudioOverride {
    std::vector<std::string> materials;  // material names
    std::vector<SoundBank> banks;
    static void Reflect(engine::TypeBuilder<MaterialAudioOverride>& t);
};

class RandomAudioPlayer : public engine::Component {
public:
    bool randomizePitch = true;
    float pitchRandomRange = 0.2f;
    float playDelay = 0;
    SoundBank defaultBank;
    std::vector<MaterialAudioOverride> overrides;

    /// Set while a footstep's clip counts as playing (cleared by the caller's logic).
    bool playing = false;
    /// The re-arm latch: false after a step until the curve falls again.
    bool canPlay = true;

    /// A random clip of the default bank, played now (after playDelay). nullptr when the bank is empty.
    std::shared_ptr<engine::AudioClip> PlayRandomClip();
    /// A random clip of bank `bankId` of the override for this material; the default bank without one.
    std::shared_ptr<engine::AudioClip> PlayRandomClip(const engine::Material* material, int bankId = 0);
    std::shared_ptr<engine::AudioClip> PlayRandomClip(const std::string& materialName, int bankId = 0);

    engine::AudioSource* audioSource() const;
    const std::shared_ptr<engine::AudioClip>& lastClip() const { return m_last; }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<RandomAudioPlayer>& t);

private:
    SoundBank* BankFor(const std::string& materialName, int bankId);
    std::shared_ptr<engine::AudioClip> PlayFrom(SoundBank& bank);
    void PlayNow(std::shared_ptr<engine::AudioClip> clip, float pitch);

    std::shared_ptr<engine::AudioClip> m_last;
};

}  // namespace kit
