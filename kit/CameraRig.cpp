/*
 * Computes a camera's pose and field of view afresh each LateUpdate and serves axis values through
 * a replaceable function. Evaluate fills m_state stage by stage, and extensions edit that same
 * state in place, so each stage starts from what the earlier ones left. Only after Finalize does
 * the result reach the transform and the Camera.
 */
#include "kit/CameraRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/serialize/TypeRegistry.h"

#include <cmath>

namespace kit {

using engine::Quaternion;
using engine::Vector3;

namespace {
CameraRigInput::AxisFunction& Installed() {
    static CameraRigInput::AxisFunction f;
    return f;
}
}  // namespace

void CameraRigInput::SetAxisInputFunction(AxisFunction function) { Installed() = std::move(function); }
bool CameraRigInput::hasCustomAxisInput() { return static_cast<bool>(Installed()); }

// A custom function that returns NaN or infinity counts as no input, so a bad value cannot spread
// into camera positions.
float CameraRigInput::GetInputAxis(const std::string& axisName) {
    if (Installed()) {
        const float v = Installed()(axisName);
        return std::isfinite(v) ? v : 0.0f;
    }
    return engine::Input::GetAxis(axisName);
}

// Enabled extensions share one state, so a later one sees the changes of those before it.
void RigCamera::RunExtensions(CameraStage stage, float deltaTime) {
    for (CameraRigExtension* e : gameObject()->GetComponents<CameraRigExtension>())
        if (e->isActiveAndEnabled()) e->PostPipelineStageCallback(*this, stage, m_state, deltaTime);
}

void RigCamera::Evaluate(float deltaTime) {
    engine::Transform* self = transform();
    // Starts from a blank state, so corrections from the last evaluation do not linger in it.
    m_state = CameraState{};
    m_state.fieldOfView = fieldOfView;

    // Body: where the camera stands.
    Vector3 wanted = self->position();
    if (engine::Transform* f = follow.get()) wanted = f->position() + f->rotation() * followOffset;
    // The first evaluation has no previous position and goes straight to the wanted one. The
    // exponential makes the result independent of the frame rate: with damping 1 and a step of
    // 0.1, k is about 0.37.
    if (positionDamping > 0 && m_hasPrevious && deltaTime > 0) {
        const float k = 1.0f - std::exp(-deltaTime * 4.6f / positionDamping);  // ~99% of the gap in positionDamping s
        wanted = m_previousPosition + (wanted - m_previousPosition) * k;
    }
    m_state.rawPosition = wanted;
    m_state.rawOrientation = self->rotation();
    RunExtensions(CameraStage::Body, deltaTime);

    // Aim: where it looks.
    if (engine::Transform* l = lookAt.get()) {
        // Measured from the corrected position, so a Body extension that moves the camera still
        // leaves it aimed at the target. Closer than 0.0001 units there is no usable direction,
        // and the rotation stays as it was.
        const Vector3 dir = l->position() - m_state.finalPosition();
        if (engine::Vec3::SqrMagnitude(dir) > 1e-8f) m_state.rawOrientation = engine::Quat::LookRotation(dir);
    }
    RunExtensions(CameraStage::Aim, deltaTime);
    RunExtensions(CameraStage::Noise, deltaTime);
    RunExtensions(CameraStage::Finalize, deltaTime);

    // Stores the raw position, without the correction, as the start of the next damping step.
    m_previousPosition = m_state.rawPosition;
    m_hasPrevious = true;
    self->SetPositionAndRotation(m_state.finalPosition(), m_state.finalOrientation());
    if (auto* cam = gameObject()->GetComponent<engine::Camera>()) cam->fieldOfView = m_state.fieldOfView;
}

void RigCamera::LateUpdate() { Evaluate(engine::Time::deltaTime()); }

void RigCamera::Reflect(engine::TypeBuilder<RigCamera>& t) {
    t.Field("follow", &RigCamera::follow);
    t.Field("lookAt", &RigCamera::lookAt);
    t.Field("followOffset", &RigCamera::followOffset);
    t.Field("positionDamping", &RigCamera::positionDamping);
    t.Field("fieldOfView", &RigCamera::fieldOfView);
}

}  // namespace kit
