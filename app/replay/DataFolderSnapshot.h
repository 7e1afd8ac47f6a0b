#pragma once
// The saves a run starts from, kept in its recording so a replay can start
// from the same place: the files at the top of the data folder, base64.
#include <nlohmann/json.hpp>

#include <string>

namespace saltmarrow::replay {

/// The top-level files of `folder` (logs, pictures and recordings left out), name -> base64.
nlohmann::json SnapshotDataFolder(const std::string& folder);
/// Writes a snapshot into `folder` (made if missing). False with `error` on a bad name or a failed write.
bool RestoreDataFolder(const nlohmann::json& snapshot, const std::string& folder, std::string& error);

}  // namespace saltmarrow::replay
