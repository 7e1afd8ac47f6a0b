/*
 * Ties a slider to one stored volume. Awake sets the range, places the handle from StoredDb and
 * subscribes last; from then on a move of the slider runs OnValueChanged, which stores the value,
 * updates the label and writes the mixers.
 */
#include "game/menus/VolumeSlider.h"

#include "game/menus/StartUI.h"

#include "engine/audio/AudioCodecs.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace saltmarrow {

float VolumeSlider::StoredDb() const {
    const float fallback = parameter == "MusicVolume" ? -5.0f : 0.0f;
    // NaN as the default lets one test catch both an absent key and a damaged value; HasKey then
    // limits the warning to the damaged one.
    float v = engine::PlayerPrefs::GetFloat(parameter, std::numeric_limits<float>::quiet_NaN());
    if (!std::isfinite(v)) {
        if (engine::PlayerPrefs::HasKey(parameter))
            engine::Debug::LogWarning("VolumeSlider: the stored \"", parameter, "\" is not a number; using ", fallback, " dB");
        return fallback;
    }
    return v;
}

void VolumeSlider::Awake() {
    m_slider = GetComponent<engine::ui::Slider>();
    if (!m_slider) {
        engine::Debug::LogWarning("VolumeSlider on '", gameObject()->name(), "': no slider");
        return;
    }
    m_slider->minValue = kQuietestDb;
    m_slider->maxValue = kLoudestDb;
    const float db = StoredDb();
    // Set without notifying, so opening the screen writes nothing back: a stored -80 dB shows as
    // -40 and stays -80.
    m_slider->SetValueWithoutNotify(std::clamp(db, kQuietestDb, kLoudestDb));
    ShowValue(db);
    m_slider->onValueChanged.AddListener(this, &VolumeSlider::OnValueChanged);
}

void VolumeSlider::OnValueChanged(float sliderValue) {
    if (!std::isfinite(sliderValue)) return;
    const float db = sliderValue <= kQuietestDb + 0.01f ? engine::AudioMixer::kSilenceDb : sliderValue;
    engine::PlayerPrefs::SetFloat(parameter, db);
    ShowValue(db);
    const bool effects = parameter == "SFXVolume";
    // The value is already stored by now, and StartUI reads it again when the pause ends.
    if (effects && engine::Time::timeScale() == 0) return;  // paused: the effects stay silent until resumed
    for (const auto& mixer : mixers) {
        if (!mixer) continue;
        float current = 0;
        // GetFloat serves as a test that this mixer has the parameter; the value read is not used.
        if (mixer->GetFloat(parameter, current)) mixer->SetFloat(parameter, db);
        if (effects)
            for (const char* p : StartUI::kVehicleEffects)
                if (mixer->GetFloat(p, current)) mixer->SetFloat(p, db);
    }
}

void VolumeSlider::ShowValue(float db) {
    engine::ui::Text* label = valueLabel.get();
    if (!label) return;
    // With the range -40 to 0, -10 dB gives 30 / 40 = 0.75, shown as "75%".
    const float share = db <= kQuietestDb ? 0.0f : (db - kQuietestDb) / (kLoudestDb - kQuietestDb);
    label->text = std::to_string(static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 100))) + "%";
}

void VolumeSlider::Reflect(engine::TypeBuilder<VolumeSlider>& t) {
    t.Field("parameter", &VolumeSlider::parameter);
    t.Field("mixers", &VolumeSlider::mixers);  // asset paths in scene files
    t.Field("valueLabel", &VolumeSlider::valueLabel);
    t.Operation("OnValueChanged", &VolumeSlider::OnValueChanged);
}

}  // namespace saltmarrow
