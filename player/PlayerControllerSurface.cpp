// The player's renderers and the ground under its feet. Apart from the capsule
// code because the physics and render headers each define their own Bounds.
#include "player/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

namespace saltmarrow {

void PlayerController::ProbeGround() {
    const engine::Vector3 origin = transform()->position() + engine::Vectors::up * 0.5f;
    // The capsule itself is skipped: the probe starts inside it.
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(origin, engine::Vectors::down, k_GroundedRayDistance, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
        engine::Transform* hitTransform = hit.transform();
        if (!hitTransform || hitTransform->gameObject() == gameObject()) continue;
        engine::GameObject* ground = hitTransform->gameObject();
        engine::Renderer* renderer = ground->GetComponent<engine::Renderer>();
        if (!renderer) renderer = ground->GetComponentInChildren<engine::Renderer>();
        m_CurrentWalkingSurface = renderer ? renderer->sharedMaterial() : nullptr;
        return;
    }
    m_CurrentWalkingSurface = nullptr;
}

void PlayerController::CollectRenderers() {
    m_Renderers.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) m_Renderers.emplace_back(r);
}

void PlayerController::EnableRenderers() {
    for (const auto& r : m_Renderers)
        if (r) r->SetEnabled(true);
}

}  // namespace saltmarrow
