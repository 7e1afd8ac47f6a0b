#include "game/MissionsReferenceHolder.h"

#include <string>

namespace saltmarrow {

engine::GameObject* MissionsReferenceHolder::FindByMissionId(int missionId) const {
    const std::string id = std::to_string(missionId);
    for (const auto& m : missions)
        if (engine::GameObject* go = m.get(); go && go->name().find(id) != std::string::npos) return go;
    return nullptr;
}

engine::GameObject* MissionsReferenceHolder::AtOrFirst(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < missions.size())
        if (engine::GameObject* go = missions[static_cast<size_t>(index)].get()) return go;
    return missions.empty() ? nullptr : missions.front().get();
}

}  // namespace saltmarrow
