#pragma once
// Launch velocity for a body thrown at a point under gravity.
#include "engine/core/Math.h"

namespace kit {

/// The velocity of speed `speed` that carries a body from `from` to `target`
/// under `gravity` in the shortest time (the most direct arc). A target out of
/// reach still gets a throw: flat toward it with a climb of 0.7, times `speed`.
engine::Vector3 BallisticVelocity(const engine::Vector3& from, const engine::Vector3& target, float speed,
                                  const engine::Vector3& gravity);

}  // namespace kit
