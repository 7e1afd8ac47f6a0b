#pragma once
// Decoded sound: float samples, interleaved by channel. Loaded from WAV (any SDL
// format) or Ogg Vorbis; a missing or broken file gives a warning and an empty
// clip, which plays as silence and ends at once.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// A silent clip of `lengthSamples` frames (fill it with SetData).
    static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels, int frequency);
    static std::shared_ptr<AudioClip> Load(const std::string& filePath);
    /// Decodes WAV or Ogg bytes; null (with `error`) when they are neither.
    static std::shared_ptr<AudioClip> Decode(const std::string& name, const uint8_t* bytes, size_t size,
                                             std::string* error);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    int samples() const { return m_channels ? int(m_data.size() / size_t(m_channels)) : 0; }  // frames
    float length() const { return m_frequency ? float(samples()) / float(m_frequency) : 0.0f; }
    bool isMissing() const { return m_missing; }
    std::string assetPath;  // set when loaded through the asset database

    /// Copies interleaved samples starting at frame `offsetSamples`; false when out of range.
    bool SetData(const float* data, size_t count, int offsetSamples = 0);
    bool GetData(float* data, size_t count, int offsetSamples = 0) const;
    const std::vector<float>& data() const { return m_data; }

private:
    std::string m_name;
    int m_channels = 1;
    int m_frequency = 44100;
    std::vector<float> m_data;
    bool m_missing = false;
};

}  // namespace engine
