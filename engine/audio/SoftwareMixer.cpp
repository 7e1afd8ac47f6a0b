#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

SoftwareMixer::SoftwareMixer(int outputRate) : m_rate(std::clamp(outputRate, 8000, 192000)) {}

VoiceId SoftwareMixer::Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params, double startFrame) {
    if (!clip) return 0;
    Voice v;
    v.id = m_next++;
    v.clip = std::move(clip);
    v.params = params;
    v.position = std::max(0.0, startFrame);
    m_voices.push_back(std::move(v));
    return m_voices.back().id;
}

SoftwareMixer::Voice* SoftwareMixer::Find(VoiceId id) {
    for (auto& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

const SoftwareMixer::Voice* SoftwareMixer::Find(VoiceId id) const {
    for (auto& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

void SoftwareMixer::Stop(VoiceId id) {
    std::erase_if(m_voices, [id](const Voice& v) { return v.id == id; });
}

void SoftwareMixer::StopAll() { m_voices.clear(); }

void SoftwareMixer::SetPaused(VoiceId id, bool p) {
    if (Voice* v = Find(id)) v->paused = p;
}

void SoftwareMixer::SetParams(VoiceId id, const VoiceParams& params) {
    if (Voice* v = Find(id)) v->params = params;
}

bool SoftwareMixer::IsPlaying(VoiceId id) const { return id != 0 && Find(id) != nullptr; }

bool SoftwareMixer::IsPaused(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->paused;
}

double SoftwareMixer::Position(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->position : -1.0;
}

void SoftwareMixer::SetPosition(VoiceId id, double frame) {
    if (Voice* v = Find(id)) v->position = std::max(0.0, frame);
}

void SoftwareMixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    if (paused) return;
    const float master = std::max(0.0f, masterVolume);
    for (Voice& v : m_voices) {
        if (v.paused) continue;
        const AudioClip& clip = *v.clip;
        const int length = clip.samples();
        const int ch = clip.channels();
        if (length == 0) {
            v.position = -1;  // empty (missing) clip: ends at once
            continue;
        }
        float gain = std::max(0.0f, v.params.volume) * master;
        double pitch = std::clamp(v.params.pitch, -3.0f, 3.0f);
        if (v.params.group) {
            gain *= v.params.group->EffectiveGain();
            pitch *= v.params.group->EffectivePitch();
        }
        const double step = pitch * double(clip.frequency()) / double(m_rate);
        const float pan = std::clamp(v.params.pan, -1.0f, 1.0f);
        const float gl = gain * std::min(1.0f, 1.0f - pan), gr = gain * std::min(1.0f, 1.0f + pan);
        const float* d = clip.data().data();
        double pos = v.position;
        for (int f = 0; f < frames; ++f) {
            if (pos >= length || pos < 0) {
                if (!v.params.loop || step == 0) {
                    pos = -1;
                    break;
                }
                pos = std::fmod(pos, double(length));
                if (pos < 0) pos += length;
            }
            int i0 = int(pos);
            int i1 = i0 + 1;
            if (i1 >= length) i1 = v.params.loop ? 0 : i0;
            float t = float(pos - i0);
            float l, r;
            if (ch == 1) {
                l = r = d[i0] + (d[i1] - d[i0]) * t;
            } else {
                const float* a = d + size_t(i0) * ch;
                const float* b = d + size_t(i1) * ch;
                l = a[0] + (b[0] - a[0]) * t;
                r = a[1] + (b[1] - a[1]) * t;
            }
            out[2 * f] += l * gl;
            out[2 * f + 1] += r * gr;
            pos += step;
        }
        v.position = pos;
    }
    std::erase_if(m_voices, [](const Voice& v) { return v.position < 0; });
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
