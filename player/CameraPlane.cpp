/*
 * Switches the referenced camera on and off together with this component; with no camera set, both
 * callbacks do nothing, and culling is applied on each enable.
 */
#include "player/CameraPlane.h"

#include "player/CameraCulling.h"

#include "engine/render/Camera.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void CameraPlane::OnEnable() {
    if (!cameraObject) return;
    cameraObject->SetEnabled(true);
    CameraCulling::Apply(*cameraObject, "Fastest");
}

void CameraPlane::OnDisable() {
    if (cameraObject) cameraObject->SetEnabled(false);
}

void CameraPlane::Reflect(engine::TypeBuilder<CameraPlane>& t) { t.Field("cameraObject", &CameraPlane::cameraObject); }

}  // namespace saltmarrow
