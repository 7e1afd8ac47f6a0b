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

    /// The first template whose name contains `missionId` in decimal as a number of its
    /// own ("Mission15" is not a set of mission 5), or null.
    engine::GameObject* FindByMissionId(int missionId) const;
    /// The template at `index`; an empty slot or one past the end falls back to slot 0.
    /// `broken` (when given) says whether the slot taken names a template that could
    /// not be loaded, which is not the same as an empty slot.
    engine::GameObject* AtOrFirst(int index, bool* broken = nullptr) const;
    /// Whether any entry names a template that could not be loaded.
    bool anyUnresolved() const;

    static void Reflect(engine::TypeBuilder<MissionsReferenceHolder>& t) {
        t.Field("missions", &MissionsReferenceHolder::missions);
    }
};

}  // namespace saltmarrow
