#pragma once
// A camera-rig extension that shifts its rig camera by a fixed offset in the
// camera's own frame, after the aim stage (so the view keeps its direction).
#include "kit/CameraRig.h"

namespace saltmarrow {

class CameraOffset : public kit::CameraRigExtension {
public:
    engine::Vector3 m_Offset{0, 0, 0};

    void PostPipelineStageCallback(kit::RigCamera& camera, kit::CameraStage stage, kit::CameraState& state,
                                   float deltaTime) override;
    static void Reflect(engine::TypeBuilder<CameraOffset>& t);
};

}  // namespace saltmarrow
