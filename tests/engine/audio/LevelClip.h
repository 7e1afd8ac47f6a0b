#pragma once
// A clip holding one level throughout: mixed voices of such clips sum to their gains.
#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

namespace audiotest {

inline std::shared_ptr<engine::AudioClip> LevelClip(float value, int frames, int rate = 48000) {
    auto c = engine::AudioClip::Create("level", frames, 1, rate);
    std::vector<float> data(static_cast<size_t>(frames), value);
    c->SetData(data.data(), data.size());
    return c;
}

}  // namespace audiotest
