/*
 * Turns the transform directly, without physics, scaling the step by the frame time so that the
 * speed does not depend on the frame rate.
 */
#include "player/boats/AddTorque.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void AddTorque::Update() {
    transform()->Rotate(engine::Vectors::right, k_DegreesPerSecond * engine::Time::deltaTime(), engine::Space::Self);
}

void AddTorque::Reflect(engine::TypeBuilder<AddTorque>&) {}

}  // namespace saltmarrow
