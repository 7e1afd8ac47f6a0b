#pragma once
// Supplies look axes to the camera-rig package from touches: the first finger
// outside the two dead zones (the left part of the screen below its top third,
// where the stick sits, and the bottom third, where the buttons sit) drives
// "Mouse X" / "Mouse Y".
#include "engine/core/Component.h"
#include "engine/render/Rect.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class CameraRigTouchInputMapper : public engine::Component {
public:
    float TouchSensitivityX = 10;
    float TouchSensitivityY = 10;
    float JoystickSensitivityX = 1;
    float JoystickSensitivityY = 1;
    std::string TouchXInputMapTo = "Mouse X";
    std::string TouchYInputMapTo = "Mouse Y";
    /// In screen coordinates whose y grows downward from the top edge.
    engine::Rect notouchable_area;
    engine::Rect notouchable_area2;

    float GetInputAxis(const std::string& axisName) const;
    /// Rebuilds the dead zones from the current screen size.
    void BuildDeadZones();

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CameraRigTouchInputMapper>& t);

private:
    bool m_installed = false;
};

}  // namespace saltmarrow
