#pragma once
// The software mixer: voices (a clip playing at a position, pitch, gain, pan,
// routed through a mixer group) summed into stereo float frames at the output
// rate. Runs on the main thread; the output pulls whole blocks from it.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

using VoiceId = uint64_t;

struct VoiceParams {
    float volume = 1.0f;  // source volume x 3D attenuation
    float pitch = 1.0f;
    float pan = 0.0f;     // -1 left .. 1 right (balance: the centre keeps full level on both sides)
    bool loop = false;
    std::shared_ptr<AudioMixerGroup> group;
};

class SoftwareMixer {
public:
    explicit SoftwareMixer(int outputRate = 48000);
    int outputRate() const { return m_rate; }

    VoiceId Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params, double startFrame = 0);
    void Stop(VoiceId id);
    void StopAll();
    void SetPaused(VoiceId id, bool paused);
    void SetParams(VoiceId id, const VoiceParams& params);
    bool IsPlaying(VoiceId id) const;  // paused voices count as playing
    bool IsPaused(VoiceId id) const;
    /// Position in clip frames; -1 when the voice is gone.
    double Position(VoiceId id) const;
    void SetPosition(VoiceId id, double frame);
    size_t voiceCount() const { return m_voices.size(); }

    /// Master gain (the listener's volume) and global pause.
    float masterVolume = 1.0f;
    bool paused = false;

    /// Mixes `frames` stereo frames into `out` (2 floats a frame, overwritten).
    void Mix(float* out, int frames);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<AudioClip> clip;
        VoiceParams params;
        double position = 0;
        bool paused = false;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    int m_rate;
    VoiceId m_next = 1;
    std::vector<Voice> m_voices;
};

}  // namespace engine
