#pragma once
// --record and --replay: a run's input written down with where it started, and
// played back on a copy of that data folder to the same end state.
#include "app/CommandLine.h"
#include "engine/runtime/InputRecording.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace saltmarrow::replay {

/// The build a recording belongs to: the version and the commit the build was configured at.
std::string BuildId();

/// Reads `cl.replay`, puts its data folder into a fresh folder (or `cl.dataDir`) and takes the
/// recorded mission, scene and seed into `cl`. Nullopt with `error` when it cannot be replayed.
std::optional<engine::InputRecording::Loaded> PrepareReplay(app::CommandLine& cl, std::string& error);
/// Plays the events frame by frame, then prints the end state's digest and whether it is the
/// recorded one. Returns 0 when it is, 1 when not.
int RunReplay(const engine::InputRecording::Loaded& recording, bool realTime, float frameTime);

/// The header of a new recording: build, seed, mission, scene and the data folder's files
/// (taken before the game starts and touches them).
nlohmann::json RecordingHeader(const app::CommandLine& cl, const std::string& dataFolder);

}  // namespace saltmarrow::replay
