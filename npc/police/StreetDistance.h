#pragma once
// What the street characters share: the horizontal distance to the player and
// whether a mission runs (no record counts as the free game).
#include "engine/core/Math.h"

namespace saltmarrow {

/// Distance with both heights set to 0.
inline float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return engine::Vec3::Distance(engine::Vector3(a.x, 0, a.z), engine::Vector3(b.x, 0, b.z));
}

bool MissionRunning();

}  // namespace saltmarrow
