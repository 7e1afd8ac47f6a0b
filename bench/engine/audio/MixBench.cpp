// Cost of mixing N playing sources (mono clips at 44.1 kHz resampled to 48 kHz,
// half of them through mixer groups) into one 1024-frame stereo block. The mixer
// mixes at most its real-voice limit (32 by default) and keeps the rest in time.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoftwareMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace engine;

static void BM_MixSources(benchmark::State& state) {
    const int sources = int(state.range(0));
    SoftwareMixer mixer(48000);
    auto mixerAsset = AudioMixer::Create("Main");
    auto sfx = mixerAsset->AddGroup("SFX");
    auto clip = AudioClip::Create("tone", 44100 * 2, 1, 44100);
    std::vector<float> data(size_t(clip->samples()));
    for (size_t i = 0; i < data.size(); ++i) data[i] = 0.2f * std::sin(float(i) * 0.05f);
    clip->SetData(data.data(), data.size());
    for (int i = 0; i < sources; ++i) {
        VoiceParams p;
        p.loop = true;
        p.volume = 0.5f;
        p.pitch = 0.9f + 0.01f * i;
        p.pan = (i % 5 - 2) * 0.4f;
        if (i % 2) p.group = sfx;
        mixer.Play(clip, p, i * 100.0);
    }
    std::vector<float> block(1024 * 2);
    for (auto _ : state) {
        mixer.Mix(block.data(), 1024);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["real_voices"] = benchmark::Counter(double(mixer.realVoiceCount()));
    state.counters["virtual_voices"] = benchmark::Counter(double(mixer.virtualVoiceCount()));
    // Real-time budget: 1024 frames at 48 kHz last 21.3 ms.
    state.counters["blocks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixSources)->Arg(8)->Arg(32)->Arg(64)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
