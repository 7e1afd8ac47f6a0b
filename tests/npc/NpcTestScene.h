#pragma once
// Pieces of the characters' tests: a headless runtime with a real player, its two
// holders, plain candidates and walls.
#include "CombatTestScene.h"
#include "PlayerTestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace npctest {

struct World {
    playertest::Rig rig;
    engine::GameObject* hostiles = nullptr;
    engine::GameObject* allies = nullptr;
};

/// Fresh runtime, flat ground, the player at `playerAt` with empty hostile and allied holders.
World MakeWorld(engine::Vector3 playerAt = {0, 0.1f, -60});
/// A plain object at `at` under `holder` (or at the root).
engine::GameObject* MakeCandidate(const std::string& name, engine::Vector3 at, engine::GameObject* holder);
/// A detector at `at` facing `yaw` degrees.
engine::Transform* MakeDetector(engine::Vector3 at = {0, 0, 0}, float yaw = 0);
/// Direction on the ground `degrees` clockwise from +z.
engine::Vector3 Heading(float degrees);

}  // namespace npctest
