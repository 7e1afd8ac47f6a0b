#pragma once
// A hidden control that marks every mission completed (for testing the late
// game). Its object hides itself when created; something must show it again.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

class UnlockMissions : public engine::Component {
public:
    static constexpr const char* kNextMissionKey = "nextMissionId";
    static constexpr const char* kCurrentMissionKey = "currentMissionId";

    void Awake() override;
    /// Every mission completed; the catalogue size stored as the next and current mission.
    /// Writes no save file: the next save does.
    void UnlockAllMissions();

    static void Reflect(engine::TypeBuilder<UnlockMissions>& t) {
        t.Operation("UnlockAllMissions", &UnlockMissions::UnlockAllMissions);
    }
};

}  // namespace saltmarrow
