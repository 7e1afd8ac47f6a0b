#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A voice holding a slot keeps it against newcomers up to this much louder, so two
// voices of about the same level near the cut do not swap (and fade) every block.
constexpr float kKeepSlotMargin = 1.5f;

// Moves a playing position on by `frames` output frames; -1 once a one-shot has run off its clip.
double Advanced(double pos, double step, int frames, int length, bool loop) {
    pos += step * frames;
    if (pos >= length || pos < 0) {
        if (!loop || step == 0) return -1;
        pos = std::fmod(pos, double(length));
        if (pos < 0) pos += length;
    }
    return pos;
}

// Adds `count` frames of the clip from `pos` into `out`, the gains moving by dl / dr a
// frame (Glide) or staying put. Returns the frames written: fewer when a one-shot runs off
// its end (pos = -1). The gains are copied in and out: kept in references they would be
// reloaded after every store into `out`.
template <bool Glide>
int Render(const AudioClip& clip, bool loop, double step, double& position, float* out, int count, float& gainL,
           float& gainR, float dl, float dr) {
    const int length = clip.samples();
    const int ch = clip.channels();
    const float* d = clip.data().data();
    double pos = position;
    float gl = gainL, gr = gainR;
    int f = 0;
    for (; f < count; ++f) {
        if (pos >= length || pos < 0) {
            if (!loop || step == 0) {
                pos = -1;
                break;
            }
            pos = std::fmod(pos, double(length));
            if (pos < 0) pos += length;
        }
        int i0 = int(pos);
        int i1 = i0 + 1;
        if (i1 >= length) i1 = loop ? 0 : i0;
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
        if constexpr (Glide) {
            gl += dl;
            gr += dr;
        }
        out[2 * f] += l * gl;
        out[2 * f + 1] += r * gr;
        pos += step;
    }
    position = pos;
    gainL = gl;
    gainR = gr;
    return f;
}

}  // namespace

SoftwareMixer::SoftwareMixer(int outputRate)
    : m_rate(std::clamp(outputRate, 8000, 192000)), m_fadeFrames(std::max(1, int(std::lround(kFadeSeconds * m_rate)))) {}

VoiceId SoftwareMixer::Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params, double startFrame) {
    if (!clip) return 0;
    Voice v;
    v.id = m_next++;
    v.clip = std::move(clip);
    v.params = params;
    v.position = std::isfinite(startFrame) ? std::max(0.0, startFrame) : 0.0;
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

bool SoftwareMixer::IsReal(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->slot != Slot::None;
}

double SoftwareMixer::Position(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->position : -1.0;
}

void SoftwareMixer::SetPosition(VoiceId id, double frame) {
    if (Voice* v = Find(id); v && std::isfinite(frame)) v->position = std::max(0.0, frame);
}

void SoftwareMixer::SetMaxRealVoices(int count) { m_maxReal = std::clamp(count, 1, kMaxRealVoicesLimit); }

void SoftwareMixer::ResetPeaks() {
    m_peakReal = m_realCount;
    m_peakVoices = int(m_voices.size());
}

void SoftwareMixer::Prepare(Voice& v, float master) const {
    float gain = std::max(0.0f, v.params.volume) * master;
    double pitch = std::clamp(v.params.pitch, -3.0f, 3.0f);
    if (v.params.group) {
        gain *= v.params.group->EffectiveGain();
        pitch *= v.params.group->EffectivePitch();
    }
    if (!std::isfinite(gain)) gain = 0;
    if (!std::isfinite(pitch)) pitch = 1;
    v.step = pitch * double(v.clip->frequency()) / double(m_rate);
    const float pan = std::isfinite(v.params.pan) ? std::clamp(v.params.pan, -1.0f, 1.0f) : 0.0f;
    v.targetL = gain * std::min(1.0f, 1.0f - pan);
    v.targetR = gain * std::min(1.0f, 1.0f + pan);
    v.audibility = gain;  // balance panning keeps the louder side at the full gain
}

bool SoftwareMixer::Ranks(const Voice& a, const Voice& b) const {
    const int pa = std::clamp(a.params.priority, 0, 256), pb = std::clamp(b.params.priority, 0, 256);
    if (pa != pb) return pa < pb;
    const float la = a.audibility * (a.slot != Slot::None ? kKeepSlotMargin : 1.0f);
    const float lb = b.audibility * (b.slot != Slot::None ? kKeepSlotMargin : 1.0f);
    if (la != lb) return la > lb;
    return a.id < b.id;  // the older voice
}

void SoftwareMixer::Advance(Voice& v, int frames) const {
    if (v.position < 0 || frames <= 0) return;
    v.position = Advanced(v.position, v.step, frames, v.clip->samples(), v.params.loop);
}

int SoftwareMixer::MixVoice(Voice& v, float* out, int begin, int end) {
    const int span = end - begin;
    const float fade = float(m_fadeFrames);
    // The slot's envelope rises towards 1 while held and falls to 0 while releasing, in
    // kFadeSeconds whatever the block size. A held voice's gains glide to their targets at
    // the same pace (volume, distance and pan change every frame); a releasing one keeps the
    // gains it had, so its fade is never steeper than the envelope's.
    int ramp;
    float envelopeEnd, gainEndL, gainEndR;
    if (v.slot == Slot::Releasing) {
        const int left = std::max(1, int(std::ceil(v.envelope * fade)));
        ramp = std::min(span, left);
        envelopeEnd = ramp == left ? 0.0f : v.envelope - float(ramp) / fade;
        gainEndL = v.gainL;
        gainEndR = v.gainR;
    } else {
        ramp = std::min(span, m_fadeFrames);
        envelopeEnd = std::min(1.0f, v.envelope + float(ramp) / fade);
        const float k = ramp == m_fadeFrames ? 1.0f : float(ramp) / fade;
        gainEndL = k == 1.0f ? v.targetL : v.gainL + (v.targetL - v.gainL) * k;
        gainEndR = k == 1.0f ? v.targetR : v.gainR + (v.targetR - v.gainR) * k;
    }
    const float endL = gainEndL * envelopeEnd, endR = gainEndR * envelopeEnd;
    float gl = v.gainL * v.envelope, gr = v.gainR * v.envelope;
    const float dl = (endL - gl) / float(ramp), dr = (endR - gr) / float(ramp);
    float* o = out + size_t(begin) * 2;
    int written = Render<true>(*v.clip, v.params.loop, v.step, v.position, o, ramp, gl, gr, dl, dr);
    if (written == ramp) {
        v.gainL = gainEndL;
        v.gainR = gainEndR;
        v.envelope = envelopeEnd;
        if (v.slot == Slot::Releasing && envelopeEnd <= 0.0f) {
            // Faded out: the rest of the block is kept in time, and the slot is free from here.
            v.slot = Slot::None;
            Advance(v, span - ramp);
            return begin + ramp;
        }
        gl = endL;  // exact, whatever the rounding of the steps
        gr = endR;
        written += Render<false>(*v.clip, v.params.loop, v.step, v.position, o + size_t(ramp) * 2, span - ramp, gl, gr, 0, 0);
    }
    if (v.position < 0) {
        v.slot = Slot::None;  // a one-shot that ended
        return begin + written;
    }
    return end;
}

void SoftwareMixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    m_peakVoices = std::max(m_peakVoices, int(m_voices.size()));
    if (paused) {
        // Everything waits where it is; when the pause ends, sounds come back in with a fade.
        for (Voice& v : m_voices) {
            v.slot = Slot::None;
            v.envelope = 0;
            v.fresh = false;
        }
        m_realCount = 0;
        m_virtualCount = 0;
        return;
    }
    const float master = std::isfinite(masterVolume) ? std::max(0.0f, masterVolume) : 0.0f;

    // What each voice would sound like this block; the audible ones are ranked.
    m_ranked.clear();
    for (Voice& v : m_voices) {
        v.wanted = false;
        v.done = false;
        if (v.paused) {
            v.slot = Slot::None;
            v.envelope = 0;
            v.done = true;
            continue;
        }
        if (v.clip->samples() == 0) {
            v.position = -1;  // empty (missing) clip: ends at once
            v.slot = Slot::None;
            v.done = true;
            continue;
        }
        Prepare(v, master);
        if (v.audibility > kInaudibleGain) m_ranked.push_back(&v);
    }
    const size_t wantedCount = std::min(m_ranked.size(), size_t(m_maxReal));
    std::partial_sort(m_ranked.begin(), m_ranked.begin() + std::ptrdiff_t(wantedCount), m_ranked.end(),
                      [this](const Voice* a, const Voice* b) { return Ranks(*a, *b); });
    for (size_t i = 0; i < wantedCount; ++i) m_ranked[i]->wanted = true;

    // Slot holders that lost their rank (or went quiet) fade out; a lowered limit drops the excess at once.
    int held = 0;
    for (Voice& v : m_voices) {
        if (v.slot == Slot::None) continue;
        v.slot = v.wanted ? Slot::Held : Slot::Releasing;
        ++held;
    }
    for (Voice& v : m_voices) {
        if (held <= m_maxReal) break;
        if (v.slot != Slot::Releasing) continue;
        v.slot = Slot::None;
        v.envelope = 0;
        --held;
    }

    // Mix the holders; each slot freed on the way is handed on from the frame it came free.
    std::vector<int>& freeFrom = m_freeFrom;
    freeFrom.assign(size_t(m_maxReal - held), 0);  // never allocates once grown to the limit
    for (Voice& v : m_voices) {
        if (v.slot == Slot::None || v.done) continue;
        v.done = true;
        const int freed = MixVoice(v, out, 0, frames);
        if (v.slot == Slot::None && freed < frames) freeFrom.push_back(freed);
    }
    std::sort(freeFrom.begin(), freeFrom.end());
    size_t nextFree = 0;
    for (size_t i = 0; i < wantedCount && nextFree < freeFrom.size(); ++i) {
        Voice& v = *m_ranked[i];
        if (v.done) continue;
        const int from = freeFrom[nextFree];
        Advance(v, from);
        v.done = true;
        if (v.position < 0) continue;  // ran out while it waited; the slot goes to the next
        ++nextFree;
        v.slot = Slot::Held;
        v.gainL = v.targetL;
        v.gainR = v.targetR;
        // Starting now from its own beginning it comes in at full level, its attack intact;
        // joining part-way through, it fades in.
        v.envelope = v.fresh && from == 0 ? 1.0f : 0.0f;
        const int freed = MixVoice(v, out, from, frames);
        if (v.slot == Slot::None && freed < frames) {
            freeFrom.push_back(freed);  // a one-shot that ended at once passes its slot on
            std::sort(freeFrom.begin() + std::ptrdiff_t(nextFree), freeFrom.end());
        }
    }

    // Everything else keeps time without being heard.
    m_realCount = 0;
    m_virtualCount = 0;
    for (Voice& v : m_voices) {
        if (!v.done) Advance(v, frames);
        if (!v.paused) v.fresh = false;
        if (v.position < 0 || v.paused) continue;
        if (v.slot != Slot::None) ++m_realCount;
        else ++m_virtualCount;
    }
    m_peakReal = std::max(m_peakReal, m_realCount);
    std::erase_if(m_voices, [](const Voice& v) { return v.position < 0; });
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
