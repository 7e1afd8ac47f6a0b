/*
 * Plays clips through the shared mixer and keeps the ids of the voices it started: one main voice,
 * where 0 means none, and a list of one-shots. Play and PlayOneShot start voices with parameters
 * from ParamsFor, and Refresh later forgets finished voices and sends fresh parameters to the
 * rest, so field edits and movement are heard only once it runs. Disabling or destroying a source
 * stops its voices and takes it off the list that all() returns.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioCodecs.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<AudioSource*>& Sources() {
    static auto* s = new std::vector<AudioSource*>();  // outlives scenes torn down at exit
    return *s;
}
}  // namespace

const std::vector<AudioSource*>& AudioSource::all() { return Sources(); }

// Works out distance gain and left-right position, then mixes them with the flat 2D values by
// spatialBlend. With a distance gain of 0.25 and a blend of 0.5, the gain is 0.625.
void AudioSource::Spatialise(const Vector3& lp, const Vector3& lr, float& gain, float& pan) const {
    const float blend = Mathf::Clamp01(spatialBlend);
    gain = 1.0f;
    pan = panStereo;
    if (blend <= 0.0f) return;
    Vector3 toSource = transform()->position() - lp;
    float d = Vec3::Magnitude(toSource);
    // Keeps the minimum above zero and the maximum no lower than the minimum, whatever the fields
    // hold.
    float mn = std::max(0.0001f, minDistance), mx = std::max(mn, maxDistance);
    float g3 = 1.0f;
    if (rolloffMode == AudioRolloffMode::Linear) {
        // With distances 1 and 11, a source 6 away gets 0.5. Equal distances would divide by zero,
        // so they become a plain step.
        g3 = mx > mn ? Mathf::Clamp01(1.0f - (d - mn) / (mx - mn)) : (d <= mn ? 1.0f : 0.0f);
    } else {
        // Inverse distance, holding the level it reached at the max distance.
        g3 = d <= mn ? 1.0f : mn / std::min(d, mx);
    }
    // The cosine of the angle to the listener's right: 1 is fully right, -1 fully left. At the
    // listener's own position there is no direction, so the sound is centred.
    float side = d > 1e-4f ? glm::dot(toSource / d, Vec3::Normalized(lr)) : 0.0f;
    gain = Mathf::Lerp(1.0f, g3, blend);
    pan = Mathf::Lerp(panStereo, side, blend);
}

// With no active listener the sound plays flat, without distance or direction. Looping is not set
// here; Play and Refresh add it for the main voice only.
VoiceParams AudioSource::ParamsFor(float scale) const {
    VoiceParams p;
    float gain = 1.0f, pan = panStereo;
    if (AudioListener* l = AudioListener::active())
        Spatialise(l->transform()->position(), l->transform()->right(), gain, pan);
    // Muting zeroes the volume and leaves the voice in place, so clearing mute needs no new Play.
    p.volume = mute ? 0.0f : std::max(0.0f, volume) * gain * std::max(0.0f, scale);
    p.pitch = pitch;
    p.pan = pan;
    p.priority = priority;
    p.group = outputAudioMixerGroup;
    return p;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source (", name(), ")");
        return;
    }
    SoftwareMixer& m = Audio::mixer();
    // Restarts the main voice instead of layering a second one; one-shots already sounding go on.
    if (m_voice) m.Stop(m_voice);
    m_voice = 0;
    m_paused = false;
    if (!clip) return;
    VoiceParams p = ParamsFor(1.0f);
    p.loop = loop;
    m_voice = m.Play(clip, p);
}

void AudioSource::Stop() {
    SoftwareMixer& m = Audio::mixer();
    if (m_voice) m.Stop(m_voice);
    for (auto& [v, s] : m_oneShots) m.Stop(v);
    m_oneShots.clear();
    m_voice = 0;
    m_paused = false;
}

void AudioSource::Pause() {
    m_paused = true;
    Audio::mixer().SetPaused(m_voice, true);
    for (auto& [v, s] : m_oneShots) Audio::mixer().SetPaused(v, true);
}

void AudioSource::UnPause() {
    m_paused = false;
    Audio::mixer().SetPaused(m_voice, false);
    for (auto& [v, s] : m_oneShots) Audio::mixer().SetPaused(v, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Debug::LogWarning("PlayOneShot on ", name(), " was called with no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source (", name(), ")");
        return;
    }
    VoiceParams p = ParamsFor(volumeScale);
    VoiceId v = Audio::mixer().Play(std::move(oneShot), p);
    // The scale is kept beside the id because Refresh recomputes the volume and would otherwise
    // lose it.
    if (v) m_oneShots.push_back({v, volumeScale});
}

// Paused voices do not count, and a one-shot alone is enough to return true.
bool AudioSource::isPlaying() const {
    const SoftwareMixer& m = Audio::mixer();
    if (m_voice && m.IsPlaying(m_voice) && !m.IsPaused(m_voice)) return true;
    for (auto& [v, s] : m_oneShots)
        if (m.IsPlaying(v) && !m.IsPaused(v)) return true;
    return false;
}

float AudioSource::time() const {
    double pos = Audio::mixer().Position(m_voice);
    if (pos < 0 || !clip || clip->frequency() == 0) return 0.0f;
    // The mixer counts in frames: position 22050 in a 44100 Hz clip is 0.5 seconds.
    return float(pos / clip->frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!clip || !std::isfinite(seconds)) return;
    Audio::mixer().SetPosition(m_voice, std::clamp(double(seconds), 0.0, double(clip->length())) * clip->frequency());
}

void AudioSource::Refresh() {
    SoftwareMixer& m = Audio::mixer();
    // Finished voices go first, so the updates below reach live ones only. The clip is not sent
    // again, so a changed clip field waits for the next Play.
    if (m_voice && !m.IsPlaying(m_voice)) m_voice = 0;
    std::erase_if(m_oneShots, [&](const auto& p) { return !m.IsPlaying(p.first); });
    if (m_voice) {
        VoiceParams p = ParamsFor(1.0f);
        p.loop = loop;
        m.SetParams(m_voice, p);
    }
    for (auto& [v, s] : m_oneShots) m.SetParams(v, ParamsFor(s));
}

void AudioSource::OnEnable() {
    if (std::find(Sources().begin(), Sources().end(), this) == Sources().end()) Sources().push_back(this);
    // Runs on each enabling, not just the first, so with playOnAwake the clip starts over every
    // time.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    std::erase(Sources(), this);
}

AudioSource::~AudioSource() {
    // Voices must not outlive their source, even when it goes without OnDestroy.
    Stop();
    std::erase(Sources(), this);
}

// Does the same as the destructor; running both is harmless, since Stop clears the ids it has
// handled.
void AudioSource::OnDestroy() {
    Stop();
    std::erase(Sources(), this);
}

// The clip and group fields are shared pointers, whose FieldCodec specialisations come from
// AudioCodecs.h, so that include must stay.
void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Field("panStereo", &AudioSource::panStereo);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Field("rolloffMode", &AudioSource::rolloffMode);
    t.Field("priority", &AudioSource::priority);
    t.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
