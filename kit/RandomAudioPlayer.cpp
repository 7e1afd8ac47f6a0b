#include "kit/RandomAudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/TypeRegistry.h"

namespace kit {

const std::vector<std::shared_ptr<engine::AudioClip>>& SoundBank::Clips() {
    if (!m_resolved) {
        m_resolved = true;
        for (const std::string& path : clips) {
            auto clip = engine::AssetDatabase::Load<engine::AudioClip>(path);
            if (clip && !clip->isMissing()) loaded.push_back(clip);
            else engine::Debug::LogWarning("Sound bank '", name, "': clip '", path, "' not found");
        }
    }
    return loaded;
}

void SoundBank::Reflect(engine::TypeBuilder<SoundBank>& t) {
    t.Field("name", &SoundBank::name);
    t.Field("clips", &SoundBank::clips);
}

void MaterialAudioOverride::Reflect(engine::TypeBuilder<MaterialAudioOverride>& t) {
    t.Field("materials", &MaterialAudioOverride::materials);
    t.Field("banks", &MaterialAudioOverride::banks);
}

void RandomAudioPlayer::Awake() {
    if (!GetComponent<engine::AudioSource>()) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
}

engine::AudioSource* RandomAudioPlayer::audioSource() const { return GetComponent<engine::AudioSource>(); }

SoundBank* RandomAudioPlayer::BankFor(const std::string& materialName, int bankId) {
    if (!materialName.empty())
        for (MaterialAudioOverride& o : overrides)
            for (const std::string& m : o.materials)
                if (m == materialName) {
                    if (bankId >= 0 && bankId < static_cast<int>(o.banks.size())) return &o.banks[bankId];
                    break;
                }
    return &defaultBank;
}

std::shared_ptr<engine::AudioClip> RandomAudioPlayer::PlayRandomClip() { return PlayFrom(defaultBank); }

std::shared_ptr<engine::AudioClip> RandomAudioPlayer::PlayRandomClip(const engine::Material* material, int bankId) {
    return PlayFrom(*BankFor(material ? material->name : std::string(), bankId));
}

std::shared_ptr<engine::AudioClip> RandomAudioPlayer::PlayRandomClip(const std::string& materialName, int bankId) {
    return PlayFrom(*BankFor(materialName, bankId));
}

std::shared_ptr<engine::AudioClip> RandomAudioPlayer::PlayFrom(SoundBank& bank) {
    const auto& clips = bank.Clips();
    if (clips.empty()) return nullptr;
    int index = engine::Random::Range(0, static_cast<int>(clips.size()));
    // Hearing the same clip twice in a row gives the trick away.
    if (clips.size() > 1 && clips[index] == m_last) index = (index + 1) % static_cast<int>(clips.size());
    m_last = clips[index];
    const float pitch = randomizePitch ? engine::Random::Range(1.0f - pitchRandomRange, 1.0f + pitchRandomRange) : 1.0f;
    if (playDelay > 0) {
        auto clip = m_last;
        StartCoroutine([](RandomAudioPlayer* self, std::shared_ptr<engine::AudioClip> c, float p, float delay) -> engine::Routine {
            co_await engine::WaitForSeconds{delay};
            self->PlayNow(c, p);
        }(this, clip, pitch, playDelay));
    } else {
        PlayNow(m_last, pitch);
    }
    return m_last;
}

void RandomAudioPlayer::PlayNow(std::shared_ptr<engine::AudioClip> clip, float pitch) {
    engine::AudioSource* source = audioSource();
    // A source switched off on purpose (all sounds silenced when a mission ends,
    // while the characters still walk and grunt) stays quiet without a complaint.
    if (!source || !source->isActiveAndEnabled()) return;
    source->pitch = pitch;
    source->clip = std::move(clip);
    source->Play();
}

void RandomAudioPlayer::Reflect(engine::TypeBuilder<RandomAudioPlayer>& t) {
    t.Field("randomizePitch", &RandomAudioPlayer::randomizePitch);
    t.Field("pitchRandomRange", &RandomAudioPlayer::pitchRandomRange);
    t.Field("playDelay", &RandomAudioPlayer::playDelay);
    t.Field("defaultBank", &RandomAudioPlayer::defaultBank);
    t.Field("overrides", &RandomAudioPlayer::overrides);
    t.Field("playing", &RandomAudioPlayer::playing);
    t.Field("canPlay", &RandomAudioPlayer::canPlay);
    t.Operation("PlayRandomClip", static_cast<std::shared_ptr<engine::AudioClip> (RandomAudioPlayer::*)()>(
                                      &RandomAudioPlayer::PlayRandomClip));
}

}  // namespace kit
