#pragma once
// A settings slider for one look-sensitivity axis ("SensitivityX" or
// "SensitivityY"): 0..1 on the slider maps to minAttenuation..maxAttenuation,
// which goes to the follow camera and to the key-value store under the same name.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class Slider;
}

namespace saltmarrow {

class SensitivitySlider : public engine::Component {
public:
    std::string axisParameter = "SensitivityX";
    float maxAttenuation = 20;
    float minAttenuation = 0.5f;

    void RestoreDefault();
    /// The slider moved to `value` (0..1).
    void OnValueChanged(float value);

    void Awake() override;
    static void Reflect(engine::TypeBuilder<SensitivitySlider>& t);

private:
    float Normalised(float sensitivity) const;
    void SetCameraSensitivity(float value) const;

    engine::Ref<engine::ui::Slider> m_Slider;
};

}  // namespace saltmarrow
