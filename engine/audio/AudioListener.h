#pragma once
// The ears of the scene (usually on the camera). `volume` is the master volume
// of everything heard; `pause` silences every source without stopping it.
// `maxRealVoices` (registered on the listener) is how many sounds the mixer mixes
// at once; the project setting of that name sets it at start-up.
#include "engine/core/Component.h"

namespace engine {

template <typename T> class TypeBuilder;

class AudioListener : public Component {
public:
    static float volume();
    static void SetVolume(float v);  // clamped to 0..1
    static bool pause();
    static void SetPause(bool paused);

    /// The enabled listener that 3D sound is measured from (first enabled), or null.
    static AudioListener* active();

    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<AudioListener>& t);
};

}  // namespace engine
