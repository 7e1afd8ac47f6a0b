// The promotion clip: what a frame costs the main thread (taking the decoded
// picture and handing it to the texture), and how fast the worker decodes.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

const std::string kClip = std::string(SALTMARROW_SOURCE_DIR) + "/assets/CrossPromo/videos/reef_runner.mp4";  // 256x256

// Main-thread cost of a frame that shows a new picture: the player's Update alone.
void BM_MainThreadFrameWithNewPicture(benchmark::State& state) {
    engine::FrameLoop::ResetRuntime();
    engine::Time::SetClockMode(engine::Time::ClockMode::Virtual, 1.0f / 12.0f);  // one picture per frame
    auto* player = engine::GameObject::Create("Video")->AddComponent<engine::VideoPlayer>();
    player->url = kClip;
    player->Play();
    while (player->frame() == 0 && player->lastError().empty()) {
        engine::FrameLoop::Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!player->lastError().empty()) return state.SkipWithError(player->lastError().c_str());
    int64_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Let the worker get the next picture ready, as it has a whole frame to do in a game.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        engine::Time::BeginFrame();
        state.ResumeTiming();
        const int64_t before = player->frame();
        player->Update();
        shown += player->frame() - before;
        state.PauseTiming();
        engine::Time::EndFrame();
        state.ResumeTiming();
    }
    state.counters["pictures_per_frame"] = benchmark::Counter(static_cast<double>(shown) / state.iterations());
    engine::FrameLoop::ResetRuntime();
}
// A fixed count: each iteration waits a few real milliseconds for the worker.
BENCHMARK(BM_MainThreadFrameWithNewPicture)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Decode throughput of the worker: pictures per second, looping.
void BM_DecodeThroughput(benchmark::State& state) {
    engine::VideoDecoder decoder(kClip, true);
    while (decoder.state() == engine::VideoDecoder::State::Opening) std::this_thread::yield();
    if (decoder.state() != engine::VideoDecoder::State::Ready) return state.SkipWithError(decoder.error().c_str());
    double clock = 0;
    int64_t pictures = 0;
    for (auto _ : state) {
        clock += 1.0 / decoder.frameRate();
        // A hair past the picture's time: stamps and the summed clock round differently.
        while (!decoder.TakeDue(clock + 1e-4)) {
            if (decoder.state() == engine::VideoDecoder::State::Failed) return state.SkipWithError(decoder.error().c_str());
            std::this_thread::yield();
        }
        ++pictures;
    }
    state.counters["pictures"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeThroughput)->Unit(benchmark::kMicrosecond);

}  // namespace

