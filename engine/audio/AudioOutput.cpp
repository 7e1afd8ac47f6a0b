#include "engine/audio/AudioOutput.h"

#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Debug.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cmath>

namespace engine {

namespace {
// ALSA prints its own errors to standard error while SDL probes for a device
// ("cannot find card '0'" ...) on a machine without sound. The outcome is
// reported once below, so its lines are dropped; the library is the one SDL
// loads (same soname), and without it there is nothing to quiet.
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
    // Kept loaded: SDL uses the same library.
}
}  // namespace

void NullAudioOutput::Pump(SoftwareMixer& mixer, float dt) {
    if (!std::isfinite(dt) || dt <= 0) return;
    m_carry += double(dt) * m_rate;
    int frames = int(m_carry);
    m_carry -= frames;
    if (frames <= 0) return;
    m_block.resize(size_t(frames) * 2);
    mixer.Mix(m_block.data(), frames);
    if (!keepLastBlock) m_block.clear();
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string* error) {
    QuietAlsa();
    auto tryOpen = [](std::unique_ptr<SdlAudioOutput>& out) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (dev == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        out.reset(new SdlAudioOutput());
        out->m_device = dev;
        out->m_rate = have.freq;
        out->m_targetFrames = std::max(2048, int(have.samples) * 3);
        out->m_driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "sdl";
        SDL_PauseAudioDevice(dev, 0);
        return true;
    };
    std::unique_ptr<SdlAudioOutput> out;
    if (tryOpen(out)) return out;
    std::string first = SDL_GetError();
    // No sound card: SDL's default device fails; the dummy driver keeps timing right.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (tryOpen(out)) {
        // A machine without sound (a server, a test box) is a normal place to run.
        Debug::Log("Audio: no sound device (", first, "); playing into the dummy driver");
        return out;
    }
    if (error) *error = "no audio output: " + first + " / " + SDL_GetError();
    return nullptr;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::Pump(SoftwareMixer& mixer, float) {
    const int queued = int(SDL_GetQueuedAudioSize(m_device) / (sizeof(float) * 2));
    const int frames = m_targetFrames - queued;
    if (frames <= 0) return;
    m_block.resize(size_t(frames) * 2);
    mixer.Mix(m_block.data(), frames);
    SDL_QueueAudio(m_device, m_block.data(), Uint32(m_block.size() * sizeof(float)));
}

}  // namespace engine
