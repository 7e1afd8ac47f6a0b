#pragma once
// A slider of the audio screen for one stored volume ("MasterVolume",
// "MusicVolume" or "SFXVolume"): the slider shows decibels, its lowest end is
// silence, and every change goes to the key-value store and to the mixers at
// once (the effects only when the game is not paused: a pause keeps them silent
// and restores the stored value when it ends).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class AudioMixer;
}
namespace engine::ui {
class Slider;
class Text;
}

namespace saltmarrow {

class VolumeSlider : public engine::Component {
public:
    /// The slider's range in decibels; its lowest end means silence (-80 dB).
    static constexpr float kQuietestDb = -40;
    static constexpr float kLoudestDb = 0;

    std::string parameter = "MasterVolume";
    /// Mixers that have the parameter (the vehicle mixer takes the effects volume too).
    std::vector<std::shared_ptr<engine::AudioMixer>> mixers;
    /// Shows the value as a percentage (optional).
    engine::Ref<engine::ui::Text> valueLabel;

    /// The stored volume for this parameter (its default when absent or not a number).
    float StoredDb() const;
    void OnValueChanged(float sliderValue);

    void Awake() override;
    static void Reflect(engine::TypeBuilder<VolumeSlider>& t);

private:
    void ShowValue(float db);

    engine::Ref<engine::ui::Slider> m_slider;
};

}  // namespace saltmarrow
