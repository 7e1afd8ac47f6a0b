/*
 * Keeps the list of enabled listeners and forwards volume, pause and the voice limit to the one
 * mixer of the program. Those settings are therefore shared by all listeners and survive any one
 * of them.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
std::vector<AudioListener*>& Listeners() {
    static auto* l = new std::vector<AudioListener*>();  // outlives scenes torn down at exit
    return *l;
}
}  // namespace

float AudioListener::volume() { return Audio::mixer().masterVolume; }

void AudioListener::SetVolume(float v) {
    // std::clamp lets NaN through, so it has to be stopped first.
    if (!std::isfinite(v)) return;
    Audio::mixer().masterVolume = std::clamp(v, 0.0f, 1.0f);
}

bool AudioListener::pause() { return Audio::mixer().paused; }
void AudioListener::SetPause(bool paused) { Audio::mixer().paused = paused; }

// The list is in enabling order, so when the front listener is disabled the next oldest takes
// over.
AudioListener* AudioListener::active() { return Listeners().empty() ? nullptr : Listeners().front(); }

void AudioListener::OnEnable() {
    if (std::find(Listeners().begin(), Listeners().end(), this) == Listeners().end()) Listeners().push_back(this);
}

void AudioListener::OnDisable() { std::erase(Listeners(), this); }
// Repeats OnDisable's removal so that no dangling pointer stays in the list; erasing an absent
// entry does nothing.
AudioListener::~AudioListener() { std::erase(Listeners(), this); }

void AudioListener::Reflect(TypeBuilder<AudioListener>& t) {
    // The mixer's, as the listener's volume is: one for the whole program.
    t.template Property<int>(
        "maxRealVoices", [](const AudioListener&) { return Audio::mixer().maxRealVoices(); },
        [](AudioListener&, int count) { Audio::mixer().SetMaxRealVoices(count); });
}

}  // namespace engine
