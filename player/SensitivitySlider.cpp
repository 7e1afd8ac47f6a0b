/*
 * Maps a slider position to a look sensitivity and back for one axis. Awake reads the sensitivity
 * in use, places the slider through Normalised and then starts listening; OnValueChanged runs the
 * opposite mapping and passes the result to the camera and to PlayerPrefs. axisParameter does
 * double duty: it picks the camera field and is the storage key.
 */
#include "player/SensitivitySlider.h"

#include "player/CameraPlayerFollow.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Slider.h"

namespace saltmarrow {

namespace {
constexpr float kDefaultX = 8.0f;
constexpr float kDefaultY = 4.0f;
}  // namespace

float SensitivitySlider::Normalised(float sensitivity) const {
    const float range = maxAttenuation - minAttenuation;
    // With limits 0.5 and 20 the range is 19.5, so a sensitivity of 8 gives 7.5 / 19.5, about
    // 0.38. Equal limits give 0 instead of a division by zero.
    return range != 0 ? (sensitivity - minAttenuation) / range : 0.0f;
}

void SensitivitySlider::SetCameraSensitivity(float value) const {
    CameraPlayerFollow* camera = CameraPlayerFollow::Instance.get();
    // Without a camera the callers still write PlayerPrefs, which Awake reads when it finds no
    // camera.
    if (!camera) return;
    if (axisParameter == "SensitivityX") camera->TouchSensitivityX = value;
    else if (axisParameter == "SensitivityY") camera->TouchSensitivityY = value;
}

void SensitivitySlider::Awake() {
    m_Slider = GetComponent<engine::ui::Slider>();
    float current = kDefaultX;
    if (CameraPlayerFollow* camera = CameraPlayerFollow::Instance.get()) {
        current = axisParameter == "SensitivityX"   ? camera->TouchSensitivityX
                  : axisParameter == "SensitivityY" ? camera->TouchSensitivityY
                                                    : 0.0f;
    } else {
        current = engine::PlayerPrefs::GetFloat(axisParameter, axisParameter == "SensitivityY" ? kDefaultY : kDefaultX);
    }
    if (!m_Slider) {
        engine::Debug::LogError("SensitivitySlider on '", gameObject()->name(), "' needs a Slider on its object");
        return;
    }
    // Set silently and before the listener is added, so opening the settings does not write the
    // value back.
    m_Slider->SetValueWithoutNotify(Normalised(current));
    m_Slider->onValueChanged.AddListener(this, [this](float v) { OnValueChanged(v); });
}

void SensitivitySlider::OnValueChanged(float value) {
    // Inverse of Normalised: with the default limits, 0.5 on the slider gives 0.5 + 19.5 * 0.5 =
    // 10.25.
    const float s = minAttenuation + (maxAttenuation - minAttenuation) * value;
    SetCameraSensitivity(s);
    engine::PlayerPrefs::SetFloat(axisParameter, s);
}

void SensitivitySlider::RestoreDefault() {
    float d;
    if (axisParameter == "SensitivityX") d = kDefaultX;
    else if (axisParameter == "SensitivityY") d = kDefaultY;
    else return;
    // The silent move does not reach OnValueChanged, so the store and the camera are written
    // directly below.
    if (m_Slider) m_Slider->SetValueWithoutNotify(Normalised(d));
    engine::PlayerPrefs::SetFloat(axisParameter, d);
    SetCameraSensitivity(d);
}

void SensitivitySlider::Reflect(engine::TypeBuilder<SensitivitySlider>& t) {
    t.Field("axisParameter", &SensitivitySlider::axisParameter);
    t.Field("maxAttenuation", &SensitivitySlider::maxAttenuation);
    t.Field("minAttenuation", &SensitivitySlider::minAttenuation);
    t.Operation("RestoreDefault", &SensitivitySlider::RestoreDefault);
}

}  // namespace saltmarrow
