#pragma once
// The mission being played, carried across scene loads: the menu's mission
// list (or the command line) sets `current`, and the game scene's mission flow
// starts that mission when it loads. 0 is the free game.
#include "game/Mission.h"

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class MissionCurrentData : public engine::Component {
public:
    /// The live record; empty until the first one is created.
    static MissionCurrentData* Instance() { return s_Instance.get(); }
    /// The live record, made (and kept across scene loads) when there is none yet.
    static MissionCurrentData* GetOrCreate();

    int current = 0;
    Mission currentMission;

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<MissionCurrentData>& t);

private:
    static inline engine::InstanceSlot<MissionCurrentData> s_Instance;
};

}  // namespace saltmarrow
