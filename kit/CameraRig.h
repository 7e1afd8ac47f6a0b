#pragma once
// The camera-rig package: a virtual camera that follows and aims, extensions that
// adjust its result after a pipeline stage, and the process-wide axis-input hook
// through which rigs read look input (a touch mapper installs its own function
// there; by default the engine's input axes answer).
//
// Each LateUpdate a RigCamera builds a CameraState: the Body stage places it
// (follow target + offset, optionally damped), Aim turns it toward the look
// target, Noise and Finalize follow; after every stage each enabled extension on
// its object may change the state. The final state is written to its transform
// (and the field of view to a Camera on the same object).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace kit {

class CameraRigInput {
public:
    using AxisFunction = std::function<float(const std::string& axisName)>;
    /// Installs the function rigs ask for axis values; an empty one restores the default.
    static void SetAxisInputFunction(AxisFunction function);
    static bool hasCustomAxisInput();
    /// The value of an axis ("Mouse X", "Mouse Y") from the installed function.
    static float GetInputAxis(const std::string& axisName);
};

enum class CameraStage { Body, Aim, Noise, Finalize };

struct CameraState {
    engine::Vector3 rawPosition{0, 0, 0};
    engine::Quaternion rawOrientation{1, 0, 0, 0};
    engine::Vector3 positionCorrection{0, 0, 0};
    engine::Quaternion orientationCorrection{1, 0, 0, 0};
    float fieldOfView = 60;

    engine::Vector3 finalPosition() const { return rawPosition + positionCorrection; }
    engine::Quaternion finalOrientation() const { return rawOrientation * orientationCorrection; }
};

class RigCamera;

/// Base of components that adjust a rig camera's result.
class CameraRigExtension : public engine::Component {
public:
    virtual void PostPipelineStageCallback(RigCamera& camera, CameraStage stage, CameraState& state, float deltaTime) {}
};

class RigCamera : public engine::Component {
public:
    engine::Ref<engine::Transform> follow;
    engine::Ref<engine::Transform> lookAt;
    /// Camera position relative to the follow target, in the target's frame.
    engine::Vector3 followOffset{0, 2, -5};
    /// Seconds to close most of the gap to the wanted position (0 = at once).
    float positionDamping = 0;
    float fieldOfView = 60;

    const CameraState& state() const { return m_state; }
    /// Runs the pipeline for `deltaTime` seconds and applies the result.
    void Evaluate(float deltaTime);

    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<RigCamera>& t);

private:
    void RunExtensions(CameraStage stage, float deltaTime);
    CameraState m_state;
    bool m_hasPrevious = false;
    engine::Vector3 m_previousPosition{0, 0, 0};
};

}  // namespace kit
