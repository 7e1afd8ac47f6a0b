#pragma once
// Process-wide audio: the software mixer and the output it feeds. Headless runs
// use the null output on the virtual clock; windowed runs the SDL device (or the
// dummy driver when there is no sound card).
#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoftwareMixer.h"

#include <memory>

namespace engine {

enum class AudioBackend { Auto, Sdl, Null };

class Audio {
public:
    /// Never fails: without any SDL output the null output is used (with a warning).
    static void Initialize(AudioBackend backend);
    static void Shutdown();
    static SoftwareMixer& mixer();
    static AudioOutput& output();
    /// Delivers this frame's sound (called in the Render stage).
    static void Pump(float unscaledDeltaTime);
};

}  // namespace engine
