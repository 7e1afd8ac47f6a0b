/*
 * Builds a mission from explicit values through four constructors, three of which only supply
 * missing flags and delegate to the last. That last one is the single place where fields are set,
 * so a new field needs its initializer only there. Strings are taken by value and moved at each
 * hop, so delegation adds no copies.
 */
#include "game/Mission.h"

#include <utility>

namespace saltmarrow {

// Both flags become true, unlike the default constructor, which leaves them false.
Mission::Mission(int missionId_, MissionType missionType_, MissionStatus missionStatus_, std::string target_,
                 int targetAmount_, float targetTime_, float targetScore_, std::string title_,
                 std::string description_, int moneyReward_)
    : Mission(missionId_, missionType_, missionStatus_, std::move(target_), targetAmount_, targetTime_,
              targetScore_, std::move(title_), std::move(description_), moneyReward_, true, true) {}

// The flag comes second to keep this apart from the other eleven-argument form: MissionType is a
// scoped enumeration and doesn't convert to bool.
Mission::Mission(int missionId_, bool policeEnabled_, MissionType missionType_, MissionStatus missionStatus_,
                 std::string target_, int targetAmount_, float targetTime_, float targetScore_, std::string title_,
                 std::string description_, int moneyReward_)
    : Mission(missionId_, missionType_, missionStatus_, std::move(target_), targetAmount_, targetTime_,
              targetScore_, std::move(title_), std::move(description_), moneyReward_, true, policeEnabled_) {}

Mission::Mission(int missionId_, MissionType missionType_, MissionStatus missionStatus_, std::string target_,
                 int targetAmount_, float targetTime_, float targetScore_, std::string title_,
                 std::string description_, int moneyReward_, bool enabled_)
    : Mission(missionId_, missionType_, missionStatus_, std::move(target_), targetAmount_, targetTime_,
              targetScore_, std::move(title_), std::move(description_), moneyReward_, enabled_, true) {}

// Initializers follow the declaration order of the fields, which is the order C++ runs them in.
Mission::Mission(int missionId_, MissionType missionType_, MissionStatus missionStatus_, std::string target_,
                 int targetAmount_, float targetTime_, float targetScore_, std::string title_,
                 std::string description_, int moneyReward_, bool enabled_, bool policeEnabled_)
    : missionId(missionId_),
      missionType(missionType_),
      missionStatus(missionStatus_),
      target(std::move(target_)),
      targetAmount(targetAmount_),
      targetTime(targetTime_),
      targetScore(targetScore_),
      title(std::move(title_)),
      description(std::move(description_)),
      moneyReward(moneyReward_),
      enabled(enabled_),
      policeEnabled(policeEnabled_) {}

}  // namespace saltmarrow
