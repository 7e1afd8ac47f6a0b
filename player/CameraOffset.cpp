/*
 * Turns m_Offset by the camera's final orientation and adds it to the position correction, so a
 * correction already there is kept.
 */
#include "player/CameraOffset.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void CameraOffset::PostPipelineStageCallback(kit::RigCamera&, kit::CameraStage stage, kit::CameraState& state, float) {
    if (stage == kit::CameraStage::Aim) state.positionCorrection += state.finalOrientation() * m_Offset;
}

void CameraOffset::Reflect(engine::TypeBuilder<CameraOffset>& t) { t.Field("m_Offset", &CameraOffset::m_Offset); }

}  // namespace saltmarrow
