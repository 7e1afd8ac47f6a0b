#pragma once
// Scene-side list of per-mission templates: either the mission object sets
// (looked up by the mission id in their names) or the terrains (by index).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TypeRegistry.h"

#include <vector>

namespace saltmarrow {

class MissionsReferenceHolder : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> missions;

    /// The first template whose name contains `missionId` in decimal, or null.
    engine::GameObject* FindByMissionId(int missionId) const;
    /// The template at `index`; an empty or missing slot falls back to slot 0.
    engine::GameObject* AtOrFirst(int index) const;

    static void Reflect(engine::TypeBuilder<MissionsReferenceHolder>& t) {
        t.Field("missions", &MissionsReferenceHolder::missions);
    }
};

}  // namespace saltmarrow
