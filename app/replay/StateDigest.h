#pragma once
// What a run ended with, in a form two runs can be compared by: the frame,
// every character's position and hit points, the money and the mission statuses.
#include <nlohmann/json.hpp>

namespace saltmarrow::replay {

nlohmann::json StateDigest();
/// Adds the "digest" automation request.
void AddDigestCommand();

}  // namespace saltmarrow::replay
