#pragma once
// Hooks audio into the frame and registers its component types and asset loaders.
namespace engine {

class TypeRegistry;

/// AudioSource, AudioListener; loaders for AudioClip (WAV/OGG) and AudioMixer (JSON).
void RegisterAudioTypes(TypeRegistry& registry);
void RegisterAudioTypes();

class AudioSystem {
public:
    /// After rendering each frame: refresh 3D/volume of every source, then deliver sound.
    static void Install();
    static void Uninstall();
};

}  // namespace engine
