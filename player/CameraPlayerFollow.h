#pragma once
// The third-person camera rig that rides on the player. Each physics step it
// places a pivot at the player (with the shoulder offset), turns it from look
// drags (yaw about the world vertical, pitch about its own side axis, within
// limits, never any roll), keeps the camera at an anchor the pivot carries,
// pulls the camera in front of obstacles between the look point and the
// anchor, and aims it at the look point.
//
// Rig: cameraTarget (the pivot) carries cameraLookAt (the look point) and
// cameraPosition (the anchor); cameraObject is the rendering camera.
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
class Camera;
}  // namespace engine

namespace saltmarrow {

class PlayerController;

class CameraPlayerFollow : public engine::Component {
public:
    static inline engine::InstanceSlot<CameraPlayerFollow> Instance;
    /// A sideways look drag is in progress (auto-aim stays off meanwhile).
    static bool horizontalInputDetected;

    float minCameraX = -50, maxCameraX = 45;
    float minCameraY = 0, maxCameraY = 0;
    bool parentToTarget = false;
    bool useTargetUp = false;
    engine::Ref<engine::Transform> target;
    engine::Vector3 targetOffset{0, 0, 0};
    float xAxisOffset = 0;
    engine::Ref<engine::Transform> lookAt;
    engine::Vector3 lookAtOffset{0, 0, 0};
    engine::Ref<engine::Transform> position;
    engine::Vector3 positionOffset{0, 1, 1};
    float fov = 60;
    bool rayCasting = true;
    engine::LayerMask rayCastLayers;
    engine::Ray ray;
    engine::RaycastHit rayCastHit;
    engine::Ref<engine::GameObject> cameraTarget;
    engine::Ref<engine::GameObject> cameraLookAt;
    engine::Ref<engine::GameObject> cameraPosition;
    engine::Ref<engine::Camera> cameraObject;
    engine::Ref<PlayerController> playerController;
    float TouchSensitivityX = 8;
    float TouchSensitivityY = 4;
    std::string TouchXInputMapTo = "Mouse X";
    std::string TouchYInputMapTo = "Mouse Y";
    bool invertX = false, invertY = false;
    engine::Rect notouchable_area, notouchable_area2, notouchable_area3;
    float xInput = 0, xInputCalculated = 0, yInput = 0, yInputCalculated = 0;

    /// Degrees to turn for a look axis this step, from touches (and from the
    /// mouse or gamepad look axes when the touch controls are not in use).
    float GetInputAxis(const std::string& axisName);
    void HorizontalInputGone();
    /// Converts a value given for an 800 x 600 screen to the current screen.
    static float getX(float x);
    static float getY(float y);
    /// Rebuilds the dead zones from the current screen size.
    void BuildDeadZones();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    /// Radius of the near plane's corners around its centre, at this near distance.
    float NearPlaneRadius(float nearPlane) const;

    static void Reflect(engine::TypeBuilder<CameraPlayerFollow>& t);

private:
    float TouchAxis(const std::string& axisName);
    float DesktopAxis(const std::string& axisName);
    void PlacePivot();
    void PlaceAnchors();
    void Look();
    void PlaceCamera();
    void Follow(bool readLook);
    void LimitYaw();
    bool InDeadZone(engine::Vector2 topDownPoint) const;

    // Mouse / gamepad look gathered over the frame, used by the first physics step after it.
    engine::Vector2 m_pendingLook{0, 0};
    engine::Vector2 m_stepLook{0, 0};
    int m_lookFrame = -1;
    bool m_placed = false;
};

}  // namespace saltmarrow
