#pragma once
// The standard animator controllers: the player's three layers, the enemy
// state flow (also for marksmen and allies, with their own behaviour types), and
// a demo that cycles through every clip.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace animgen {

nlohmann::json PlayerController();
/// `prefix` names the behaviour types: "Enemy" -> EnemySMBIdle, EnemySMBSpotted, ...
nlohmann::json CharacterController(const std::string& name, const std::string& prefix);
/// Every clip in turn, each for `passes` passes (one-shots once).
nlohmann::json DemoController(const std::vector<std::string>& clips, const std::vector<bool>& loops);

}  // namespace animgen
