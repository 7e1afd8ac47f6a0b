/*
 * Ties audio to the type registry and the frame loop. Registration supplies the component types
 * and asset loaders; the installed Render step then refreshes the sources and pumps the output.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

namespace {
// Handle of the frame step; 0 stands for not installed, so a repeated Install adds no second step.
int g_system = 0;
}  // namespace

void RegisterAudioTypes(TypeRegistry& r) {
    r.RegisterComponent<AudioSource>("AudioSource");
    r.RegisterComponent<AudioListener>("AudioListener");
    static const char* const kClipExt[] = {".wav", ".ogg", nullptr};
    static const char* const kMixerExt[] = {".mixer.json", ".json", nullptr};
    // Loaded assets remember their path so scene files can name them again.
    AssetDatabase::RegisterLoader<AudioClip>([](const std::string& p) {
        auto c = AudioClip::Load(AssetDatabase::FileToLoad(p, kClipExt));
        // Keeps the path as requested, not the one FileToLoad returned for it.
        c->assetPath = p;
        return c;
    });
    AssetDatabase::RegisterLoader<AudioMixer>([](const std::string& p) {
        auto m = AudioMixer::Load(AssetDatabase::FileToLoad(p, kMixerExt));
        m->assetPath = p;
        return m;
    });
}

void RegisterAudioTypes() { RegisterAudioTypes(TypeRegistry::Instance()); }

void AudioSystem::Install() {
    if (g_system) return;
    g_system = FrameLoop::AddSystem(FrameStage::Render, "audio", [] {
        // Refresh comes before Pump so that the sound delivered now uses this frame's volume, pan
        // and pitch.
        for (AudioSource* s : AudioSource::all()) s->Refresh();
        Audio::Pump(Time::unscaledDeltaTime());
    }, 100);
}

void AudioSystem::Uninstall() {
    if (g_system) FrameLoop::RemoveSystem(g_system);
    g_system = 0;
}

}  // namespace engine
