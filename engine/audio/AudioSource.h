#pragma once
// Plays clips from an object: its main clip (Play/Stop/Pause) and any number of
// one-shots on top. 3D sources fade with distance to the listener and pan to its
// side; output can go through a mixer group, whose volume applies on top.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/serialize/EnumNames.h"

#include <memory>
#include <vector>

namespace engine {

template <typename T> class TypeBuilder;

enum class AudioRolloffMode { Logarithmic, Linear };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AudioRolloffMode, {engine::AudioRolloffMode::Logarithmic, "Logarithmic"},
                  {engine::AudioRolloffMode::Linear, "Linear"})

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float panStereo = 0.0f;     // -1 left .. 1 right (2D part)
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = fully 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    /// 0 = most important .. 256 = least: when more sounds play than the mixer mixes at once,
    /// the lower number keeps its voice; among equals the louder one does.
    int priority = 128;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    /// Seconds into the main clip.
    float time() const;
    void SetTime(float seconds);

    /// Gain (0..1) and pan for a listener at `listenerPos` facing with `listenerRight`.
    void Spatialise(const Vector3& listenerPos, const Vector3& listenerRight, float& gain, float& pan) const;
    /// Pushes volume, pitch, pan and routing to the mixer (the audio system calls it each frame).
    void Refresh();

    static const std::vector<AudioSource*>& all();

    ~AudioSource() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    VoiceParams ParamsFor(float scale) const;
    VoiceId m_voice = 0;
    std::vector<std::pair<VoiceId, float>> m_oneShots;  // voice, volume scale
    bool m_paused = false;
};

}  // namespace engine
