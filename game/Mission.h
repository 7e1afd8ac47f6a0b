#pragma once
// One mission of the catalogue: what completes it, what it pays and what the
// player has made of it. Every field is written to the mission file.
#include "game/MissionStatus.h"
#include "game/MissionType.h"

#include "engine/serialize/TypeRegistry.h"

#include <string>

namespace saltmarrow {

class Mission {
public:
    int missionId = 0;
    MissionType missionType = MissionType::enemies;
    MissionStatus missionStatus = MissionStatus::notAvaible;
    std::string target;
    int targetAmount = 0;
    float targetTime = 0.0f;
    float targetScore = 0.0f;
    std::string title;
    std::string description;
    int moneyReward = 0;
    bool enabled = false;
    bool policeEnabled = false;

    /// The blank state a mission read from JSON starts from: every field zero,
    /// false or empty, so only the members present in the text count. Catalogue
    /// code uses the argument forms below, which default both flags to true.
    Mission() = default;

    Mission(int missionId, MissionType missionType, MissionStatus missionStatus, std::string target,
            int targetAmount, float targetTime, float targetScore, std::string title, std::string description,
            int moneyReward);
    Mission(int missionId, bool policeEnabled, MissionType missionType, MissionStatus missionStatus,
            std::string target, int targetAmount, float targetTime, float targetScore, std::string title,
            std::string description, int moneyReward);
    Mission(int missionId, MissionType missionType, MissionStatus missionStatus, std::string target,
            int targetAmount, float targetTime, float targetScore, std::string title, std::string description,
            int moneyReward, bool enabled);
    Mission(int missionId, MissionType missionType, MissionStatus missionStatus, std::string target,
            int targetAmount, float targetTime, float targetScore, std::string title, std::string description,
            int moneyReward, bool enabled, bool policeEnabled);

    bool operator==(const Mission&) const = default;

    static void Reflect(engine::TypeBuilder<Mission>& t) {
        t.Field("missionId", &Mission::missionId);
        t.Field("missionType", &Mission::missionType);
        t.Field("missionStatus", &Mission::missionStatus);
        t.Field("target", &Mission::target);
        t.Field("targetAmount", &Mission::targetAmount);
        t.Field("targetTime", &Mission::targetTime);
        t.Field("targetScore", &Mission::targetScore);
        t.Field("title", &Mission::title);
        t.Field("description", &Mission::description);
        t.Field("moneyReward", &Mission::moneyReward);
        t.Field("enabled", &Mission::enabled);
        t.Field("policeEnabled", &Mission::policeEnabled);
    }
};

}  // namespace saltmarrow
