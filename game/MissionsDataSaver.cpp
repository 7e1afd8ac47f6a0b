/*
 * Exports the built-in catalogue as JSON, either from the component's two operations or from the
 * command. Both routes build a fresh catalogue and meet in the static write functions, which form
 * the path and log a failed save. Player progress is therefore never exported.
 */
#include "game/MissionsDataSaver.h"

#include "game/FileUtils.h"

#include "engine/core/Debug.h"

#include <filesystem>

namespace saltmarrow {

namespace {
std::string Join(const std::string& folder, const std::string& file) {
    return (std::filesystem::path(folder) / file).string();
}

// Templated on the record so that a single mission and the whole catalogue share the error
// logging.
bool Write(const std::string& path, const auto& record) {
    std::string error;
    if (FileUtils::SaveJsonFile(path, record, &error)) return true;
    engine::Debug::LogError(error);
    return false;
}
}  // namespace

bool MissionsDataSaver::WriteMission(const std::string& folder, const Mission& mission) {
    return Write(Join(folder, "Mission" + std::to_string(mission.missionId) + ".json"), mission);
}

bool MissionsDataSaver::WriteAllMissions(const std::string& folder, const saltmarrow::MissionsData& data) {
    return Write(Join(folder, "Missions.json"), data);
}

void MissionsDataSaver::SaveMissionJson() {
    // Replaces the held catalogue, dropping edits made to it. The type needs its namespace because
    // the field has the same name.
    MissionsData = std::make_shared<saltmarrow::MissionsData>();
    const Mission* mission = MissionsData->FindMission(missionId);
    if (!mission) {
        engine::Debug::Log("Mission Not Found");
        return;
    }
    if (WriteMission(exportFolder, *mission)) engine::Debug::Log("Mission Json Saved");
}

void MissionsDataSaver::SaveAllMissionsJson() {
    MissionsData = std::make_shared<saltmarrow::MissionsData>();
    if (MissionsData->missions.empty()) {
        engine::Debug::Log("Missions Data Empty");
        return;
    }
    if (WriteAllMissions(exportFolder, *MissionsData)) engine::Debug::Log("Mission Json Saved");
}

int RunExportMissionsCommand(const std::string& folder) {
    if (folder.empty()) {
        engine::Debug::LogError("export-missions: give the folder to write into");
        return 2;
    }
    // With an error code, failure is reported instead of thrown; an existing folder is not an
    // error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        engine::Debug::LogError("export-missions: cannot create ", folder, ": ", ec.message());
        return 1;
    }
    const saltmarrow::MissionsData catalogue;
    bool ok = MissionsDataSaver::WriteAllMissions(folder, catalogue);
    // The write stands before `&& ok`, so one failure doesn't skip the remaining missions.
    for (const Mission& m : catalogue.missions) ok = MissionsDataSaver::WriteMission(folder, m) && ok;
    // The extra one is Missions.json: 41 + 1 = 42 files.
    if (ok) engine::Debug::Log("export-missions: wrote ", catalogue.missions.size() + 1, " files to ", folder);
    return ok ? 0 : 1;
}

}  // namespace saltmarrow
