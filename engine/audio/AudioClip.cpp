/*
 * Builds float clips from memory or disk and copies samples in and out of them. Load reads the
 * file and hands the bytes to Decode, which picks the decoder from the leading bytes, and both
 * decoding paths size the result through Create. Failure in Decode gives null and a message, which
 * Load turns into a warning and an empty clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Debug.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Returns the frame count per channel, negative on failure. The output buffer comes from malloc,
// so the caller must free it.
extern "C" int stb_vorbis_decode_memory(const unsigned char* mem, int len, int* channels, int* sample_rate,
                                        short** output);

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->m_name = name;
    c->m_channels = std::clamp(channels, 1, 8);
    c->m_frequency = std::clamp(frequency, 1000, 192000);
    c->m_data.assign(size_t(std::max(0, lengthSamples)) * size_t(c->m_channels), 0.0f);
    return c;
}

// count is in floats but offsetSamples in frames: on a stereo clip, offset 100 starts at float
// 200. A range that does not fit is refused whole, with nothing copied.
bool AudioClip::SetData(const float* data, size_t count, int offsetSamples) {
    size_t start = size_t(std::max(0, offsetSamples)) * size_t(m_channels);
    if (!data || offsetSamples < 0 || start + count > m_data.size()) return false;
    std::memcpy(m_data.data() + start, data, count * sizeof(float));
    return true;
}

bool AudioClip::GetData(float* data, size_t count, int offsetSamples) const {
    size_t start = size_t(std::max(0, offsetSamples)) * size_t(m_channels);
    if (!data || offsetSamples < 0 || start + count > m_data.size()) return false;
    std::memcpy(data, m_data.data() + start, count * sizeof(float));
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& name, const uint8_t* bytes, size_t size,
                                             std::string* error) {
    // Both decoders take the length as an int, so larger buffers must be refused before the casts
    // below.
    if (!bytes || size < 12 || size > size_t(INT32_MAX)) {
        if (error) *error = "too short to be a sound file";
        return nullptr;
    }
    if (std::memcmp(bytes, "OggS", 4) == 0) {
        int channels = 0, rate = 0;
        short* pcm = nullptr;
        int frames = stb_vorbis_decode_memory(bytes, int(size), &channels, &rate, &pcm);
        if (frames < 0 || !pcm || channels <= 0) {
            if (error) *error = "broken Ogg Vorbis data";
            std::free(pcm);
            return nullptr;
        }
        auto clip = Create(name, frames, channels, rate);
        // Maps 16-bit samples to -1 up to just under 1: -32768 becomes -1.0 and 16384 becomes 0.5.
        for (size_t i = 0; i < clip->m_data.size(); ++i) clip->m_data[i] = pcm[i] / 32768.0f;
        std::free(pcm);
        return clip;
    }
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    // The 1 makes SDL close rw itself, on failure too, so it must not be closed here.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        if (error) *error = std::string("not a readable WAV or Ogg file (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
        SDL_FreeWAV(buf);
        if (error) *error = "unsupported WAV sample format";
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the grown result: 1000 bytes of 16-bit
    // sound become 2000 bytes, or 500 floats.
    std::vector<Uint8> work(size_t(len) * size_t(cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = int(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        if (error) *error = "WAV conversion failed";
        return nullptr;
    }
    size_t floats = size_t(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
    // The division drops a trailing partial frame, so the copy below, sized by the clip, stays
    // inside the converted data.
    auto clip = Create(name, int(floats / size_t(std::max<int>(1, spec.channels))), spec.channels, spec.freq);
    std::memcpy(clip->m_data.data(), work.data(), clip->m_data.size() * sizeof(float));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& filePath) {
    const std::string name = std::filesystem::path(filePath).stem().string();
    std::ifstream in(filePath, std::ios::binary);
    // Stays as the reason when the stream does not open; Decode overwrites it when the bytes are
    // bad.
    std::string error = "file not found";
    if (in) {
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto clip = Decode(name, bytes.data(), bytes.size(), &error)) return clip;
    }
    Debug::LogWarning("Sound ", filePath, ": ", error, "; it will play as silence");
    auto silent = Create(name, 0, 1, 44100);
    silent->m_missing = true;
    return silent;
}

}  // namespace engine
