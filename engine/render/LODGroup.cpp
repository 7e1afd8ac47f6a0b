/*
 * Chooses which renderers of a level-of-detail group a camera sees. AddRenderers ties renderers to
 * the group and a level; Shows compares that level with the one LevelFor derives from the camera
 * position, and nothing is remembered between calls, so two cameras can get different levels.
 */
#include "engine/render/LODGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace engine {

void LODGroup::AddRenderers(int level, GameObject* root) {
    if (!root || level < 0) return;
    for (Renderer* r : root->GetComponentsInChildren<Renderer>(true)) r->SetLOD(this, level);
}

// With size 2, scale 1 and lodDistances {10, 30}, a camera 11 from the reference point has d = 9
// and gets level 0; at 12, d = 10 gives level 1; from 32 on the result is -1.
int LODGroup::LevelFor(const Vector3& cameraPosition) const {
    const Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    const float radius = size * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float d = std::max(0.0f, glm::distance(cameraPosition, t->TransformPoint(localReferencePoint)) - radius);
    for (size_t i = 0; i < lodDistances.size(); ++i) {
        const bool last = i + 1 == lodDistances.size();
        if (d < lodDistances[i] || (last && !(lodDistances[i] > 0))) return int(i);
    }
    return lodDistances.empty() ? 0 : -1;
}

bool LODGroup::Shows(const LODGroup* group, int level, const Vector3& cameraPosition) {
    // A renderer whose group is gone (or was never set) is drawn as any other; a switched-off
    // group shows its most detailed level.
    if (!group || level < 0) return true;
    if (!group->isActiveAndEnabled()) return level == 0;
    // Negative levels have returned above, so a result of -1 matches no renderer and hides the
    // whole group.
    return group->LevelFor(cameraPosition) == level;
}

void LODGroup::Reflect(TypeBuilder<LODGroup>& t) {
    t.Field("lodDistances", &LODGroup::lodDistances);
    t.Field("localReferencePoint", &LODGroup::localReferencePoint);
    t.Field("size", &LODGroup::size);
    t.Operation("LevelFor", &LODGroup::LevelFor);
}

}  // namespace engine
