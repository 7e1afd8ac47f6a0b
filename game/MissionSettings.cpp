#include "game/MissionSettings.h"

#include "game/RemoteMissionSettings.h"

#include <exception>

namespace saltmarrow {

void MissionSettings::Init() { Instance = Self<MissionSettings>(); }

void MissionSettings::Setup() {
    Instance = Self<MissionSettings>();
    try {
        RemoteMissionSettings* target = RemoteMissionSettings::Current();
        if (!target) return;  // nothing to fill, and so nothing to announce
        target->Missions.clear();
        for (int id = kFirstRemoteMission; id <= kLastRemoteMission; ++id) {
            std::string text = GetString("Mission" + std::to_string(id));
            if (!text.empty()) target->Missions.emplace_back(id, std::move(text));
        }
        if (!RemoteMissionSettings::OnDataReady.empty()) RemoteMissionSettings::OnDataReady.Invoke();
    } catch (const std::exception&) {
        // Ends the step quietly: no announcement, the other blocks go on.
    }
}

}  // namespace saltmarrow
