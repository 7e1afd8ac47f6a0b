/*
 * Start registers a look-axis function with the camera-rig package, and OnDestroy takes it out
 * again. Each query scans the current touches afresh, and the first one outside both dead zones
 * answers with its movement divided by the sensitivity. No touch, or an axis name that matches
 * neither mapping, gives 0.
 */
#include "player/CameraRigTouchInputMapper.h"

#include "kit/CameraRig.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void CameraRigTouchInputMapper::BuildDeadZones() {
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    notouchable_area = {0, h / 3, 0.275f * w, h};
    notouchable_area2 = {0, 2 * h / 3, w, h};
}

void CameraRigTouchInputMapper::Start() {
    // The function captures a Ref that it tests on each call, so it answers 0 if it outlives the
    // component.
    engine::Ref<CameraRigTouchInputMapper> self(this);
    kit::CameraRigInput::SetAxisInputFunction([self](const std::string& axis) {
        return self ? self->GetInputAxis(axis) : 0.0f;
    });
    m_installed = true;
    BuildDeadZones();
}

void CameraRigTouchInputMapper::OnDestroy() {
    // An instance destroyed before its Start must not remove a function that another one
    // installed.
    if (m_installed) kit::CameraRigInput::SetAxisInputFunction({});
}

float CameraRigTouchInputMapper::GetInputAxis(const std::string& axisName) const {
    const int count = engine::Input::touchCount();
    if (count == 0) return 0;
    const float h = float(engine::Screen::height());
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        const engine::Vector2 p{touch.position.x, h - touch.position.y};
        if (notouchable_area.Contains(p) || notouchable_area2.Contains(p)) continue;
        // Dividing means a larger sensitivity turns less: 25 pixels at 10 give 2.5.
        if (axisName == TouchXInputMapTo) return touch.deltaPosition.x / TouchSensitivityX;
        if (axisName == TouchYInputMapTo) return touch.deltaPosition.y / TouchSensitivityY;
    }
    return 0;
}

void CameraRigTouchInputMapper::Reflect(engine::TypeBuilder<CameraRigTouchInputMapper>& t) {
    t.Field("TouchSensitivityX", &CameraRigTouchInputMapper::TouchSensitivityX);
    t.Field("TouchSensitivityY", &CameraRigTouchInputMapper::TouchSensitivityY);
    t.Field("JoystickSensitivityX", &CameraRigTouchInputMapper::JoystickSensitivityX);
    t.Field("JoystickSensitivityY", &CameraRigTouchInputMapper::JoystickSensitivityY);
    t.Field("TouchXInputMapTo", &CameraRigTouchInputMapper::TouchXInputMapTo);
    t.Field("TouchYInputMapTo", &CameraRigTouchInputMapper::TouchYInputMapTo);
}

}  // namespace saltmarrow
