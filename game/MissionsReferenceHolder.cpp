/*
 * Picks a scene template for a mission, either by the number in its name or by its list position.
 * Both lookups return null when nothing fits, and neither changes the list.
 */
#include "game/MissionsReferenceHolder.h"

#include <string>

namespace saltmarrow {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `id` stands in `name` with no digit right before or after it.
bool NamesNumber(const std::string& name, const std::string& id) {
    // Searching on from `at + 1` lets a later match count: for id 5, "Mission15 5" fails at the 5
    // of 15 and succeeds at the last digit.
    for (size_t at = name.find(id); at != std::string::npos; at = name.find(id, at + 1)) {
        const bool before = at > 0 && IsDigit(name[at - 1]);
        const bool after = at + id.size() < name.size() && IsDigit(name[at + id.size()]);
        if (!before && !after) return true;
    }
    return false;
}
}  // namespace

engine::GameObject* MissionsReferenceHolder::FindByMissionId(int missionId) const {
    const std::string id = std::to_string(missionId);
    // Slots without an object are skipped; with several matches, list order decides.
    for (const auto& m : missions)
        if (engine::GameObject* go = m.get(); go && NamesNumber(go->name(), id)) return go;
    return nullptr;
}

engine::GameObject* MissionsReferenceHolder::AtOrFirst(int index, bool* broken) const {
    if (broken) *broken = false;
    if (index >= 0 && static_cast<size_t>(index) < missions.size()) {
        const auto& slot = missions[static_cast<size_t>(index)];
        if (engine::GameObject* go = slot.get()) return go;
        // A template that failed to load is reported, not replaced by slot 0.
        if (slot.unresolved()) {
            if (broken) *broken = true;
            return nullptr;
        }
    }
    if (missions.empty()) return nullptr;
    if (broken) *broken = missions.front().unresolved();
    return missions.front().get();
}

bool MissionsReferenceHolder::anyUnresolved() const {
    for (const auto& m : missions)
        if (m.unresolved()) return true;
    return false;
}

}  // namespace saltmarrow
