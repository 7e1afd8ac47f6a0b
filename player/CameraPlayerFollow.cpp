/*
 * Gathers look input once per drawn frame and spends it in the physics step, where the rig is
 * placed and turned. Update sums mouse and gamepad movement, FixedUpdate hands that sum to one
 * step, and Follow runs the placing methods in a fixed order. Touches are read directly during the
 * step instead, through GetInputAxis, which Look calls for each axis. The static
 * horizontalInputDetected flag is raised by sideways input and dropped by a delayed call. The look
 * point can be displaced by an obstacle, so its local position is written afresh on every pass.
 */
#include "player/CameraPlayerFollow.h"

#include "player/CameraCulling.h"
#include "player/MobileControlsSettings.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <cmath>

namespace saltmarrow {

using engine::Mathf;
using engine::Quat::AngleAxis;
using engine::Vector2;
using engine::Vector3;

bool CameraPlayerFollow::horizontalInputDetected = false;

namespace {
// Mouse and gamepad look axes are per-frame values; this turns one unit into
// degrees at the default sensitivity of 8 (0.2 degrees per mouse pixel).
constexpr float kDesktopDegreesPerUnit = 0.25f;

// Euler angles may be read as 0 to 360, while the limits go below zero. 350 becomes -10 and can be
// compared with a minimum of -50; 180 stays 180.
float SignedAngle180(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// How far the camera stays from an obstacle that pulls it in (and the near
// plane it then uses).
constexpr float kObstacleClearance = 0.25f;
}  // namespace

void CameraPlayerFollow::Awake() {
    Instance.Set(this);
    // Stored preferences replace whatever sensitivities the fields held before; 8 and 4 apply when
    // nothing was stored.
    TouchSensitivityX = engine::PlayerPrefs::GetFloat("SensitivityX", 8);
    TouchSensitivityY = engine::PlayerPrefs::GetFloat("SensitivityY", 4);
}

void CameraPlayerFollow::OnDestroy() {
    Instance.Clear(this);
}

// Coordinates run downward from the top edge. On a 1600 x 900 screen the zones cover x up to 500,
// the corner right of 1200 and below about 480, and everything below 600. They hold pixels of the
// size at the time of the call, so a new screen size needs another call.
void CameraPlayerFollow::BuildDeadZones() {
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    notouchable_area = {0, 0, 0.3125f * w, h};
    notouchable_area2 = {0.75f * w, 0.53333f * h, w, h};
    notouchable_area3 = {0, 2 * h / 3, w, h};
}

void CameraPlayerFollow::Start() {
    // May find nothing; Look then takes the auto-aim angle as 0.
    playerController = GetComponentInParent<PlayerController>();
    BuildDeadZones();
}

void CameraPlayerFollow::OnEnable() {
    if (!cameraObject) return;
    cameraObject->SetEnabled(true);
    CameraCulling::Apply(*cameraObject, "Fastest");
}

void CameraPlayerFollow::OnDisable() {
    if (cameraObject) cameraObject->SetEnabled(false);
}

// On a screen 1600 wide, 200 becomes 400.
float CameraPlayerFollow::getX(float x) { return x / 800.0f * float(engine::Screen::width()); }
float CameraPlayerFollow::getY(float y) { return y / 600.0f * float(engine::Screen::height()); }

void CameraPlayerFollow::HorizontalInputGone() { horizontalInputDetected = false; }

bool CameraPlayerFollow::InDeadZone(Vector2 p) const {
    return notouchable_area.Contains(p) || notouchable_area2.Contains(p) || notouchable_area3.Contains(p);
}

// The first touch outside the dead zones decides the axis; fingers inside them are passed over, so
// a thumb on the stick does not block a look drag by another finger. The flag is dropped 0.1 later
// rather than at once, so a short pause in a drag does not end it.
float CameraPlayerFollow::TouchAxis(const std::string& axisName) {
    const int count = engine::Input::touchCount();
    if (count == 0) {
        Invoke(&CameraPlayerFollow::HorizontalInputGone, 0.1f);
        return 0;
    }
    const float h = float(engine::Screen::height());
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        // Touch positions count y from the bottom and the zones from the top, hence the flip.
        if (InDeadZone({touch.position.x, h - touch.position.y})) {
            Invoke(&CameraPlayerFollow::HorizontalInputGone, 0.1f);
            continue;
        }
        if (axisName == TouchXInputMapTo) {
            if (Mathf::Approximately(touch.deltaPosition.x, 0)) {
                Invoke(&CameraPlayerFollow::HorizontalInputGone, 0.1f);
            } else {
                horizontalInputDetected = true;
                CancelInvoke(&CameraPlayerFollow::HorizontalInputGone);
            }
            // A drag of -20 with a delta time of 0.02 gives -0.4. The curve is read at 0.4, since
            // it takes a size from 0 to 1, and the sign and sensitivity are multiplied back in.
            xInput = touch.deltaPosition.x * dt;
            xInputCalculated = MobileControlsSettings::GetSign(xInput) *
                               MobileControlsSettings::EvaluateCurveX(std::fabs(Mathf::Clamp(xInput, -1.0f, 1.0f))) *
                               TouchSensitivityX;
            return invertX ? -xInputCalculated : xInputCalculated;
        }
        if (axisName == TouchYInputMapTo) {
            yInput = touch.deltaPosition.y * dt;
            yInputCalculated = MobileControlsSettings::GetSign(yInput) *
                               MobileControlsSettings::EvaluateCurveY(std::fabs(Mathf::Clamp(yInput, -1.0f, 1.0f))) *
                               TouchSensitivityY;
            return invertY ? -yInputCalculated : yInputCalculated;
        }
    }
    return 0;
}

float CameraPlayerFollow::DesktopAxis(const std::string& axisName) {
    if (axisName == TouchXInputMapTo) {
        if (m_stepLook.x != 0) {
            horizontalInputDetected = true;
            CancelInvoke(&CameraPlayerFollow::HorizontalInputGone);
        }
        // No delta time here, because the value is already a movement and not a speed. A look of 3
        // at sensitivity 8 turns 3 * 8 * 0.25 = 6 degrees.
        const float v = m_stepLook.x * TouchSensitivityX * kDesktopDegreesPerUnit;
        return invertX ? -v : v;
    }
    if (axisName == TouchYInputMapTo) {
        const float v = m_stepLook.y * TouchSensitivityY * kDesktopDegreesPerUnit;
        return invertY ? -v : v;
    }
    return 0;
}

float CameraPlayerFollow::GetInputAxis(const std::string& axisName) {
    // Touches must be read first: with no finger down TouchAxis schedules the flag's drop, and
    // DesktopAxis then cancels it when the mouse or stick moved sideways.
    float value = TouchAxis(axisName);
    // Without the touch controls the mouse and the gamepad's right stick look around.
    if (!PlayerInput::UsesTouchControls()) value += DesktopAxis(axisName);
    return value;
}

void CameraPlayerFollow::Update() {
    if (PlayerInput::UsesTouchControls()) return;
    // Adds rather than assigns, because several frames can be drawn between two physics steps and
    // their movement would be lost.
    if (PlayerInput* input = PlayerInput::Instance()) m_pendingLook += input->CameraInput();
}

void CameraPlayerFollow::PlacePivot() {
    engine::GameObject* pivotObject = cameraTarget.get();
    if (!target || !pivotObject) return;
    engine::Transform* pivot = pivotObject->transform();
    if (parentToTarget) {
        // Done only on attaching. Resetting the local rotation on each step would wipe out the
        // pitch that Look has built up.
        if (pivot->parent() != target.get()) {
            pivot->SetParent(target.get(), false);
            pivot->SetLocalPosition(targetOffset);
            pivot->SetLocalRotation(engine::Quat::identity());
        }
        return;
    }
    if (pivot->parent()) pivot->SetParent(nullptr, true);
    // Only the position follows the target, so the player turning does not swing the view. The
    // offset runs along the pivot's own axes as the previous step left them: x = 0.5 stays half a
    // unit to the right of the view whichever way it faces.
    pivot->SetPosition(target->position() + pivot->right() * targetOffset.x + pivot->up() * targetOffset.y +
                       pivot->forward() * targetOffset.z);
}

void CameraPlayerFollow::PlaceAnchors() {
    if (cameraLookAt && lookAt) {
        engine::Transform* t = cameraLookAt->transform();
        if (t->parent() != lookAt.get()) t->SetParent(lookAt.get(), false);
        // Written on every pass, not just on attaching, because PlaceCamera pushes the look point
        // away when something blocks the view.
        t->SetLocalPosition(lookAtOffset);
    }
    if (cameraPosition && position) {
        engine::Transform* t = cameraPosition->transform();
        if (t->parent() != position.get()) t->SetParent(position.get(), false);
        t->SetLocalPosition(positionOffset);
    }
}

void CameraPlayerFollow::Look() {
    // A target tagged F22 gets no look turning and no pitch limit here; the rest of Follow still
    // runs.
    if (!target || !cameraTarget || target->gameObject()->CompareTag("F22")) return;
    engine::Transform* pivot = cameraTarget->transform();
    if (parentToTarget) {
        // Yaw turns the target itself and the pivot comes along as its child; pitch turns the
        // pivot alone.
        target->Rotate(target->up(), GetInputAxis("Mouse X"), engine::Space::World);
        pivot->Rotate(pivot->right(), -GetInputAxis("Mouse Y"), engine::Space::World);
    } else {
        // While auto-aim turns the view, sideways drags are not read at all.
        const float autoAim = playerController ? playerController->autoAimAngle : 0.0f;
        if (autoAim == 0) pivot->Rotate(engine::Vectors::up, GetInputAxis("Mouse X"), engine::Space::World);
        pivot->Rotate(pivot->right(), -GetInputAxis("Mouse Y"), engine::Space::World);
    }
    // With limits of -50 and 45, a pitch read as 300 means -60 and is set to -50, while 320 means
    // -40 and is written back unchanged. The zero in z removes roll left by the two turns.
    Vector3 angles = pivot->localEulerAngles();
    const float p = SignedAngle180(angles.x);
    float pitch = angles.x;
    if (p > maxCameraX) pitch = maxCameraX;
    else if (p < minCameraX) pitch = minCameraX;
    pivot->SetLocalEulerAngles({pitch, angles.y, 0});
}

float CameraPlayerFollow::NearPlaneRadius(float nearPlane) const {
    if (!cameraObject) return 0;
    // Half the diagonal of the near plane: a sphere of this size around the
    // camera holds everything the near plane could cut.
    const float halfHeight = nearPlane * std::tan(engine::Mathf::Deg2Rad * fov * 0.5f);
    // At a near distance of 0.25, fov 60 and aspect 16:9 the half sides are about 0.144 and 0.257,
    // giving a radius near 0.294. That exceeds kObstacleClearance, so PlaceCamera casts the wider
    // sphere.
    const float halfWidth = halfHeight * cameraObject->aspect();
    return std::sqrt(halfHeight * halfHeight + halfWidth * halfWidth);
}

void CameraPlayerFollow::PlaceCamera() {
    if (!cameraObject || !cameraPosition || !cameraLookAt) return;
    engine::Transform* cam = cameraObject->transform();
    engine::Transform* look = cameraLookAt->transform();
    const Vector3 a = cameraPosition->transform()->position();
    const Vector3 l = look->position();
    const Vector3 d = a - l;
    const float m = engine::Vec3::Magnitude(d);
    if (rayCasting) {
        // When anchor and look point coincide, dividing by m would give no usable direction; back
        // keeps the ray defined and the m > 0 test below skips the cast.
        const Vector3 n = m > 0 ? d / m : engine::Vectors::back;
        ray = engine::Ray(l, n);
        // A sphere as wide as the pulled-in near plane, not a thin ray: the view
        // is pulled in only by what it could not pass, and it never grazes a
        // surface it would cut open. Thin props (palms) are on a layer the
        // scene leaves out of rayCastLayers.
        const float clearance = std::max(kObstacleClearance, NearPlaneRadius(kObstacleClearance));
        // The cast ends at distance m, so obstacles beyond the anchor do not count, and trigger
        // volumes are ignored.
        if (m > 0 && engine::Physics::SphereCast(l, clearance, n, rayCastHit, m, rayCastLayers.value,
                                                 engine::QueryTriggerInteraction::Ignore)) {
            // The sphere's centre stops `clearance` in front of the obstacle.
            const float h = rayCastHit.distance;
            cam->SetPosition(l + n * h);
            // Moves the look point back by as much as the camera came forward, keeping them m
            // apart on the same line. With m = 4 and h = 1.5 the camera sits 1.5 in front of the
            // old look point and the new one 2.5 behind it.
            look->SetPosition(l - n * (m - h));
            cameraObject->nearClipPlane = std::min(kObstacleClearance, std::max(h, 0.01f) / m);
        } else {
            // Drops the old hit and restores the normal near plane, which would otherwise keep its
            // pulled-in value after the obstacle is gone.
            rayCastHit = {};
            cameraObject->nearClipPlane = 0.5f;
            cam->SetPosition(a);
        }
    } else {
        cam->SetPosition(a);
    }
    cameraObject->fieldOfView = fov;
}

void CameraPlayerFollow::LimitYaw() {
    // A zero in either limit switches the yaw limit off, which is the default.
    if (minCameraY == 0 || maxCameraY == 0 || !target) return;
    Vector3 angles = target->localEulerAngles();
    // With limits of -30 and 30, a yaw of 340 means -20 and stays, while 320 means -40 and becomes
    // -30. This turns the target, not the pivot.
    const float y = SignedAngle180(angles.y);
    float yaw = angles.y;
    if (y > maxCameraY) yaw = maxCameraY;
    else if (y < minCameraY) yaw = minCameraY;
    target->SetLocalEulerAngles({angles.x, yaw, angles.z});
}

void CameraPlayerFollow::FixedUpdate() {
    // Several physics steps can fall into one frame. Only the first takes the gathered look, and
    // the others get zero, or the same mouse movement would turn the view twice. Frames without a
    // step leave the sum waiting.
    if (engine::Time::frameCount() != m_lookFrame) {
        m_lookFrame = engine::Time::frameCount();
        m_stepLook = m_pendingLook;
        m_pendingLook = {0, 0};
    } else {
        m_stepLook = {0, 0};
    }
    Follow(true);
}

// The first frame of a scene has no physics step (no time has passed yet), so
// the camera is placed once before that frame is drawn.
void CameraPlayerFollow::LateUpdate() {
    // Passing false leaves gathered look input for the first physics step. m_placed is not reset,
    // so this happens at most once.
    if (!m_placed) Follow(false);
}

// The order matters: the anchors are set before Look turns the pivot, PlaceCamera needs their
// turned world positions, and the aim comes last because PlaceCamera may move the look point and
// LimitYaw may turn the target.
void CameraPlayerFollow::Follow(bool readLook) {
    PlacePivot();
    PlaceAnchors();
    if (readLook) Look();
    PlaceCamera();
    const Vector3 up = useTargetUp && cameraTarget ? cameraTarget->transform()->up() : engine::Vectors::up;
    LimitYaw();
    if (cameraObject && cameraLookAt) cameraObject->transform()->LookAt(cameraLookAt->transform()->position(), up);
    m_placed = true;
}

void CameraPlayerFollow::Reflect(engine::TypeBuilder<CameraPlayerFollow>& t) {
    t.Field("minCameraX", &CameraPlayerFollow::minCameraX);
    t.Field("maxCameraX", &CameraPlayerFollow::maxCameraX);
    t.Field("minCameraY", &CameraPlayerFollow::minCameraY);
    t.Field("maxCameraY", &CameraPlayerFollow::maxCameraY);
    t.Field("parentToTarget", &CameraPlayerFollow::parentToTarget);
    t.Field("useTargetUp", &CameraPlayerFollow::useTargetUp);
    t.Field("target", &CameraPlayerFollow::target);
    t.Field("targetOffset", &CameraPlayerFollow::targetOffset);
    t.Field("xAxisOffset", &CameraPlayerFollow::xAxisOffset);
    t.Field("lookAt", &CameraPlayerFollow::lookAt);
    t.Field("lookAtOffset", &CameraPlayerFollow::lookAtOffset);
    t.Field("position", &CameraPlayerFollow::position);
    t.Field("positionOffset", &CameraPlayerFollow::positionOffset);
    t.Field("fov", &CameraPlayerFollow::fov);
    t.Field("rayCasting", &CameraPlayerFollow::rayCasting);
    // Registered through a getter and setter so that the mask appears as a plain int instead of a
    // LayerMask.
    t.Property<int>("rayCastLayers", [](const CameraPlayerFollow& c) { return c.rayCastLayers.value; },
                    [](CameraPlayerFollow& c, int v) { c.rayCastLayers = v; });
    t.Field("cameraTarget", &CameraPlayerFollow::cameraTarget);
    t.Field("cameraLookAt", &CameraPlayerFollow::cameraLookAt);
    t.Field("cameraPosition", &CameraPlayerFollow::cameraPosition);
    t.Field("cameraObject", &CameraPlayerFollow::cameraObject);
    t.Field("TouchSensitivityX", &CameraPlayerFollow::TouchSensitivityX);
    t.Field("TouchSensitivityY", &CameraPlayerFollow::TouchSensitivityY);
    t.Field("TouchXInputMapTo", &CameraPlayerFollow::TouchXInputMapTo);
    t.Field("TouchYInputMapTo", &CameraPlayerFollow::TouchYInputMapTo);
    t.Field("invertX", &CameraPlayerFollow::invertX);
    t.Field("invertY", &CameraPlayerFollow::invertY);
    t.Operation("HorizontalInputGone", &CameraPlayerFollow::HorizontalInputGone);
}

}  // namespace saltmarrow
