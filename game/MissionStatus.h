#pragma once
// The player's progress on a mission. The names are spelled as the mission file has them.
#include "engine/serialize/EnumNames.h"

namespace saltmarrow {

enum class MissionStatus : int {
    notAvaible = 0,
    avaible = 1,
    completed = 2,
};

}  // namespace saltmarrow

ENGINE_ENUM_NAMES(saltmarrow::MissionStatus,
                  {saltmarrow::MissionStatus::notAvaible, "notAvaible"},
                  {saltmarrow::MissionStatus::avaible, "avaible"},
                  {saltmarrow::MissionStatus::completed, "completed"})
