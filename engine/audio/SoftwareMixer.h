#pragma once
// The software mixer: voices (a clip playing at a position, pitch, gain, pan,
// routed through a mixer group) summed into stereo float frames at the output
// rate. Runs on the main thread; the output pulls whole blocks from it.
//
// At most `maxRealVoices()` voices are mixed at once. The rest are virtual: they
// keep time (their position moves on, loops wrap, one-shots end) but cost no
// mixing. Each block the audible voices are ranked by priority, then by how loud
// they are (volume x distance attenuation x group gain); the best take the real
// slots. A voice losing its slot fades out before the slot passes on, and one
// taking a slot part-way through its clip fades in, so swaps do not click.
// Voices quieter than -80 dB are never mixed.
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
    int priority = 128;   // 0 = most important .. 256 = least; among equals the louder voice wins
    std::shared_ptr<AudioMixerGroup> group;
};

class SoftwareMixer {
public:
    static constexpr int kDefaultMaxRealVoices = 32;
    static constexpr int kMaxRealVoicesLimit = 4096;
    /// Below this gain (-80 dB) a voice is inaudible and never mixed.
    static constexpr float kInaudibleGain = 1e-4f;
    /// Length of the fade when a voice gains or loses its real slot, and of gain changes.
    static constexpr double kFadeSeconds = 0.005;

    explicit SoftwareMixer(int outputRate = 48000);
    int outputRate() const { return m_rate; }

    VoiceId Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params, double startFrame = 0);
    void Stop(VoiceId id);
    void StopAll();
    void SetPaused(VoiceId id, bool paused);
    void SetParams(VoiceId id, const VoiceParams& params);
    bool IsPlaying(VoiceId id) const;  // paused and virtual voices count as playing
    bool IsPaused(VoiceId id) const;
    /// Whether the voice was mixed in the last block (holds a real slot).
    bool IsReal(VoiceId id) const;
    /// Position in clip frames; -1 when the voice is gone.
    double Position(VoiceId id) const;
    void SetPosition(VoiceId id, double frame);
    size_t voiceCount() const { return m_voices.size(); }

    /// How many voices are mixed at once (clamped to 1..kMaxRealVoicesLimit).
    int maxRealVoices() const { return m_maxReal; }
    void SetMaxRealVoices(int count);
    /// Voices mixed in the last block (fading ones included; never above the limit).
    int realVoiceCount() const { return m_realCount; }
    /// Playing voices (not paused) that the last block kept in time without mixing.
    int virtualVoiceCount() const { return m_virtualCount; }
    /// The most voices mixed in one block, and the most playing at once, since the last reset.
    int peakRealVoices() const { return m_peakReal; }
    int peakVoices() const { return m_peakVoices; }
    void ResetPeaks();

    /// Master gain (the listener's volume) and global pause.
    float masterVolume = 1.0f;
    bool paused = false;

    /// Mixes `frames` stereo frames into `out` (2 floats a frame, overwritten).
    void Mix(float* out, int frames);

private:
    enum class Slot : uint8_t { None, Held, Releasing };
    struct Voice {
        VoiceId id;
        std::shared_ptr<AudioClip> clip;
        VoiceParams params;
        double position = 0;
        bool paused = false;
        bool fresh = true;    // not yet mixed nor kept in time: may start at full level
        Slot slot = Slot::None;
        float envelope = 0;   // slot fade, 0..1
        float gainL = 0, gainR = 0;  // gains gliding towards the targets; heard as gain x envelope
        // Worked out at the start of each block:
        float targetL = 0, targetR = 0;
        float audibility = 0;
        double step = 0;
        bool wanted = false;  // ranked within the limit this block
        bool done = false;    // mixed or kept in time this block
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void Prepare(Voice& v, float master) const;
    bool Ranks(const Voice& a, const Voice& b) const;
    void Advance(Voice& v, int frames) const;
    /// Mixes frames [begin, end) of this block; returns the frame where the voice gave up its slot (end if it kept it).
    int MixVoice(Voice& v, float* out, int begin, int end);

    int m_rate;
    int m_fadeFrames;
    int m_maxReal = kDefaultMaxRealVoices;
    int m_realCount = 0, m_virtualCount = 0, m_peakReal = 0, m_peakVoices = 0;
    VoiceId m_next = 1;
    std::vector<Voice> m_voices;
    std::vector<Voice*> m_ranked;  // scratch: audible voices, best first
    std::vector<int> m_freeFrom;   // scratch: frames of this block from which a slot is free
};

}  // namespace engine
