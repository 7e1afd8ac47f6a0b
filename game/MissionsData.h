#pragma once
// The built-in mission catalogue: 41 missions, ids 0 to 40 at the index equal to
// their id. Mission 0 is the free game; 1 to 40 form the chain played in order.
#include "game/Mission.h"

#include "engine/serialize/TypeRegistry.h"

#include <vector>

namespace saltmarrow {

class MissionsData {
public:
    std::vector<Mission> missions;

    /// A fresh catalogue with every mission `avaible`.
    MissionsData();

    /// First mission whose id is `missionId`, or null.
    Mission* FindMission(int missionId);
    const Mission* FindMission(int missionId) const;

    static void Reflect(engine::TypeBuilder<MissionsData>& t) { t.Field("missions", &MissionsData::missions); }
};

}  // namespace saltmarrow
