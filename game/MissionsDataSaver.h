#pragma once
// Authoring export of the built-in catalogue as JSON: one mission per file
// ("Mission<id>.json") or the whole catalogue ("Missions.json"), in the mission
// file's layout. The game never reads these files; they serve as templates for
// remote mission texts.
#include "game/MissionsData.h"

#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

#include <memory>
#include <string>

namespace saltmarrow {

class MissionsDataSaver : public engine::Component {
public:
    /// The mission SaveMissionJson writes.
    int missionId = 0;
    /// Where the files go.
    std::string exportFolder = "Mission";
    /// The catalogue of the last export.
    std::shared_ptr<saltmarrow::MissionsData> MissionsData;

    void SaveMissionJson();
    void SaveAllMissionsJson();

    /// "<folder>/Mission<id>.json"; false (logged) when it cannot be written.
    static bool WriteMission(const std::string& folder, const Mission& mission);
    /// "<folder>/Missions.json".
    static bool WriteAllMissions(const std::string& folder, const saltmarrow::MissionsData& data);

    static void Reflect(engine::TypeBuilder<MissionsDataSaver>& t) {
        t.Field("missionId", &MissionsDataSaver::missionId);
        t.Field("exportFolder", &MissionsDataSaver::exportFolder);
        t.Operation("SaveMissionJson", &MissionsDataSaver::SaveMissionJson);
        t.Operation("SaveAllMissionsJson", &MissionsDataSaver::SaveAllMissionsJson);
    }
};

/// The executable's export command: writes Missions.json and every
/// Mission<id>.json of the built-in catalogue into `folder` (created if needed).
/// Returns 0 on success, 1 when a file could not be written, 2 without a folder.
int RunExportMissionsCommand(const std::string& folder);

}  // namespace saltmarrow
