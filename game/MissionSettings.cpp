#include "game/MissionSettings.h"

#include "game/RemoteMissionSettings.h"

#include "engine/core/Debug.h"

#include <exception>

namespace saltmarrow {

MissionSettings* MissionSettings::Instance = nullptr;

MissionSettings::~MissionSettings() {
    if (Instance == this) Instance = nullptr;
}

void MissionSettings::Init() { Instance = this; }

std::string MissionSettings::GetString(const std::string& name) const {
    return remoteValues ? remoteValues(name) : std::string();
}

void MissionSettings::Setup() {
    try {
        RemoteMissionSettings* target = RemoteMissionSettings::Current();
        if (!target) return;  // nothing to fill, and so nothing to announce
        target->Missions.clear();
        for (int id = kFirstRemoteMission; id <= kLastRemoteMission; ++id) {
            std::string text = GetString("Mission" + std::to_string(id));
            if (!text.empty()) target->Missions.emplace_back(id, std::move(text));
        }
        if (!RemoteMissionSettings::OnDataReady.empty()) RemoteMissionSettings::OnDataReady.Invoke();
    } catch (const std::exception& e) {
        // A failing remote read must not stop the other settings blocks.
        engine::Debug::LogWarning("MissionSettings: ", e.what());
    }
}

}  // namespace saltmarrow
