#pragma once
// The pause menu of the game scene. Pausing stops time, pauses the cutscenes,
// silences the effects (the music plays on), frees the pointer and takes the
// controls from the player; resuming undoes all of it and restores the stored
// effects volume. The options, controls and audio screens open from it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class AudioMixer;
}
namespace kit {
class TimelinePlayer;
}

namespace saltmarrow {

class StartUI : public engine::Component {
public:
    static constexpr const char* kSfxKey = "SFXVolume";
    static constexpr const char* kMenuScene = "Menu";
    /// The effect parameters silenced by a pause: one on mixer 0, six on mixer 1.
    static constexpr const char* kMainEffects = "SFXVolume";
    static constexpr const char* kVehicleEffects[] = {"EngineVolume",     "TransmissionVolume", "SurfaceVolume",
                                                      "SuspensionVolume", "CrashVolume",        "OtherVolume"};

    bool alwaysDisplayMouse = false;
    engine::Ref<engine::GameObject> pauseCanvas;
    engine::Ref<engine::GameObject> optionsCanvas;
    engine::Ref<engine::GameObject> controlsCanvas;
    engine::Ref<engine::GameObject> audioCanvas;
    /// [0] the main mixer ("SFXVolume"), [1] the vehicle mixer.
    std::vector<std::shared_ptr<engine::AudioMixer>> mixers;
    /// The last value read from the key "SFXVolume".
    float SFXVolume = 0;

    void SwitchPauseState();
    void ExitPause();
    void RestartLevel();
    void Quit();
    bool inPause() const { return m_InPause; }
    /// Whether a pause menu of the running scene is open.
    static bool AnyPaused();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<StartUI>& t);

private:
    void ResumeIfPaused();
    void ReadSfxVolume();
    void SetEffectVolumes(float db);
    bool PauseButtonWorks() const;

    bool m_InPause = false;
    bool m_consoleWasOpen = false;
    std::vector<engine::Ref<kit::TimelinePlayer>> m_timelines;
};

}  // namespace saltmarrow
