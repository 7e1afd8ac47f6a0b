#pragma once
// Where mixed sound goes. The SDL output keeps the device queue filled a little
// ahead of playback; the null output (headless) consumes exactly the frame's
// time, so voices end on the virtual clock as they would on speakers.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoftwareMixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual const char* name() const = 0;
    virtual int rate() const = 0;
    /// Mixes and delivers as much as this frame needs (`dt` = unscaled frame time).
    virtual void Pump(SoftwareMixer& mixer, float dt) = 0;
};

class NullAudioOutput : public AudioOutput {
public:
    explicit NullAudioOutput(int rate = 48000) : m_rate(rate) {}
    const char* name() const override { return "null"; }
    int rate() const override { return m_rate; }
    void Pump(SoftwareMixer& mixer, float dt) override;
    /// Keeps the last pumped block (tests read the mixed samples).
    bool keepLastBlock = false;
    const float* lastBlock() const { return m_block.data(); }
    int lastBlockFrames() const { return int(m_block.size() / 2); }

private:
    int m_rate;
    double m_carry = 0;
    std::vector<float> m_block;
};

class SdlAudioOutput : public AudioOutput {
public:
    /// Opens the default device, or SDL's dummy driver when there is none. Null with
    /// `error` when even that fails.
    static std::unique_ptr<SdlAudioOutput> Open(std::string* error);
    ~SdlAudioOutput() override;
    const char* name() const override { return m_driver.c_str(); }
    int rate() const override { return m_rate; }
    void Pump(SoftwareMixer& mixer, float dt) override;

private:
    SdlAudioOutput() = default;
    unsigned m_device = 0;
    int m_rate = 48000;
    int m_targetFrames = 4096;
    std::string m_driver;
    std::vector<float> m_block;
};

}  // namespace engine
