/*
 * Flies its object forward at planeSpeed units per second and has it destroyed 20 seconds after
 * being enabled.
 */
#include "player/MovePlane.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void MovePlane::OnEnable() { engine::Destroy(gameObject(), 20.0f); }

void MovePlane::Update() {
    // Scaled by the frame time, so the speed doesn't depend on the frame rate.
    transform()->SetPosition(transform()->position() + transform()->forward() * engine::Time::deltaTime() * planeSpeed);
}

void MovePlane::Reflect(engine::TypeBuilder<MovePlane>& t) { t.Field("planeSpeed", &MovePlane::planeSpeed); }

}  // namespace saltmarrow
