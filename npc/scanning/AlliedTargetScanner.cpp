/*
 * Picks the nearest active hostile first and tests its visibility afterwards, so a hidden nearest
 * one is not replaced by a visible one farther off. The tests run from cheap to costly: the shared
 * cone test, then a ray to the base, then one to the head. The cone and ray helpers are the same
 * ones that TargetScanner uses.
 */
#include "npc/scanning/AlliedTargetScanner.h"

#include "npc/scanning/TargetScanner.h"
#include "player/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

using engine::Vector3;

engine::GameObject* AlliedTargetScanner::Detect(engine::Transform* detector, bool /*useHeightDifference*/) {
    // Only the distance is reset here. With no active hostile in the holder, the target of an
    // earlier scan goes on to the sight tests.
    distanceToEnemy = 9999;
    PlayerController* player = PlayerController::instance();
    if (!player || !detector) return nullptr;
    const Vector3 from = detector->position();
    if (engine::GameObject* hostiles = player->characterHolder.get()) {
        for (engine::Transform* child : hostiles->transform()->children()) {
            if (!child->gameObject()->activeInHierarchy() || child->gameObject()->IsDestroyRequested()) continue;
            const float d = engine::Vec3::Distance(child->position(), from);
            // Strictly less, so of two hostiles at equal distance the earlier child wins.
            if (d < distanceToEnemy) {
                distanceToEnemy = d;
                target = child->gameObject();
            }
        }
    }
    if (!target || target->IsDestroyRequested()) return nullptr;

    const Vector3 eye = from + Vector3(0, heightOffset, 0);
    const Vector3 body = target->transform()->position() - eye;
    const Vector3 head = target->transform()->position() + Vector3(0, TargetScanner::k_HeadHeight, 0) - eye;
    // Recorded before the sight tests, so it names the chosen hostile even when the scan returns
    // nullptr.
    playerObject = target;
    if (!InViewCone(body, detector->forward(), detectionRadius, detectionAngle)) return nullptr;
    // This ray runs the full detectionRadius, while the head ray below ends at the head point and
    // is cast only when this one is blocked.
    const bool bodyBlocked =
        SightBlocked(eye, engine::Vec3::Normalized(body), detectionRadius, viewBlockerLayerMask.value);
    if (!bodyBlocked) return target.get();
    const bool headBlocked = SightBlocked(eye, engine::Vec3::Normalized(head), engine::Vec3::Magnitude(head),
                                          viewBlockerLayerMask.value);
    return headBlocked ? nullptr : target.get();
}

void AlliedTargetScanner::Reflect(engine::TypeBuilder<AlliedTargetScanner>& t) {
    t.Field("heightOffset", &AlliedTargetScanner::heightOffset);
    t.Field("detectionRadius", &AlliedTargetScanner::detectionRadius);
    t.Field("detectionAngle", &AlliedTargetScanner::detectionAngle);
    t.Field("maxHeightDifference", &AlliedTargetScanner::maxHeightDifference);
    t.Field("viewBlockerLayerMask", &AlliedTargetScanner::viewBlockerLayerMask);
    t.Field("distanceToEnemy", &AlliedTargetScanner::distanceToEnemy);
    t.Field("playerObject", &AlliedTargetScanner::playerObject);
    t.Field("target", &AlliedTargetScanner::target);
}

}  // namespace saltmarrow
