/*
 * Owns the one mixer and the one output of the process and passes sound from the first to the
 * second on Pump. Both exist from first use, with a null output, so the mixer can be used before
 * Initialize.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Debug.h"

namespace engine {

namespace {
struct State {
    std::unique_ptr<SoftwareMixer> mixer = std::make_unique<SoftwareMixer>(48000);
    std::unique_ptr<AudioOutput> output = std::make_unique<NullAudioOutput>(48000);
};
// Never destroyed: sources torn down during exit still stop their voices here.
State& S() {
    static State* s = new State();
    return *s;
}
}  // namespace

void Audio::Initialize(AudioBackend backend) {
    State& s = S();
    s.output.reset();
    if (backend != AudioBackend::Null) {
        std::string error;
        if (auto sdl = SdlAudioOutput::Open(&error)) {
            s.output = std::move(sdl);
        } else {
            Debug::LogWarning("Audio: ", error, "; sound is off");
        }
    }
    if (!s.output) s.output = std::make_unique<NullAudioOutput>(48000);
    // Mixer and output must run at the same rate. The replacement takes over just the master
    // volume and voice limit, so references from mixer() and playing voices do not survive it.
    if (s.mixer->outputRate() != s.output->rate()) {
        const float master = s.mixer->masterVolume;
        const int maxReal = s.mixer->maxRealVoices();
        s.mixer = std::make_unique<SoftwareMixer>(s.output->rate());
        s.mixer->masterVolume = master;
        s.mixer->SetMaxRealVoices(maxReal);
    }
}

void Audio::Shutdown() {
    State& s = S();
    s.mixer->StopAll();
    // Keeps the mixer's rate, so Pump still has a matching output after shutdown.
    s.output = std::make_unique<NullAudioOutput>(s.mixer->outputRate());
}

SoftwareMixer& Audio::mixer() { return *S().mixer; }
AudioOutput& Audio::output() { return *S().output; }
void Audio::Pump(float dt) { S().output->Pump(*S().mixer, dt); }

}  // namespace engine
