/*
 * Finds the nearest visible candidate for a hostile character. Detect resets the scan's results,
 * passes each candidate to CanSee, and then picks the nearest from enemiesInView. CanSee runs the
 * cheap cone test before HeadHidden, which answers from a recent memo or casts a ray through
 * SightBlocked. The scan's working values live in member fields, so each scan overwrites those of
 * the one before.
 */
#include "npc/scanning/TargetScanner.h"

#include "player/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/serialize/TypeRegistry.h"

#include <cmath>

namespace saltmarrow {

using engine::Vector3;

namespace {
long long g_raysCast = 0;
}

long long TargetScanner::raysCast() { return g_raysCast; }

// Compares cosines instead of angles: 270 gives a half angle of 135 degrees and a limit of about
// -0.707, so only the 90 degree wedge behind is unseen. flatOut is written before any test and is
// therefore valid even when the result is false.
bool InViewCone(const Vector3& toTarget, const Vector3& forward, float radius, float angle, Vector3* flatOut) {
    const Vector3 flat(toTarget.x, 0, toTarget.z);
    if (flatOut) *flatOut = flat;
    // NaN settings fail both comparisons below; make that "not seen" explicitly.
    if (!std::isfinite(radius) || std::isnan(angle)) return false;
    // Squared values avoid a square root: a radius of 10 admits a squared length of up to 100.
    if (engine::Vec3::SqrMagnitude(flat) > radius * radius) return false;
    const float d = engine::Vec3::Dot(engine::Vec3::Normalized(flat), forward);
    return d > std::cos(angle * 0.5f * engine::Mathf::Deg2Rad);
}

bool SightBlocked(const Vector3& from, const Vector3& direction, float length, int mask, engine::GameObject** blocker) {
    ++g_raysCast;
    // Written as a negation so that a NaN length is caught along with zero and negative ones. Such
    // a ray counts as free.
    if (!(length > 0) || !std::isfinite(length)) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, direction, hit, length, mask, engine::QueryTriggerInteraction::Ignore))
        return false;
    if (blocker) *blocker = hit.collider ? hit.collider->gameObject() : nullptr;
    return true;
}

void TargetScanner::CanSee(const Vector3& eye, const Vector3& toTarget, const Vector3& toTargetTop,
                           engine::Transform* character, engine::Transform* detector) {
    if (!InViewCone(toTarget, detector->forward(), detectionRadius, detectionAngle, &toTargetFlat)) return;
    engine::GameObject* blocker = nullptr;
    // HeadHidden wants a world position, so the eye that Detect subtracted is added back.
    if (HeadHidden(eye, eye + toTargetTop, &blocker)) {
        // Detect does not clear this field, so it keeps the last blocker found, possibly from an
        // earlier scan.
        viewBlockingObject = blocker;
        return;
    }
    enemiesInView.emplace_back(character->gameObject());
}

// Searches the memos for one that is both fresh and close enough to this ray, and casts only if
// none fits. A reused answer does not renew its time, so it expires a tenth of a second after the
// cast however often it is read.
bool TargetScanner::HeadHidden(const Vector3& eye, const Vector3& head, engine::GameObject** blocker) {
    const int mask = viewBlockerLayerMask.value;
    const double now = engine::Time::timeAsDouble();
    const uint64_t revision = engine::PhysicsSystem::Instance().world().GeometryRevision(mask);
    // Compared with squared distances, so 0.2 becomes 0.04. Eye and head are tested separately,
    // and both must be within the limit.
    const float near = k_SightMemoryDistance * k_SightMemoryDistance;
    SightMemo* reuse = nullptr;
    bool reuseIsThisRay = false;
    for (SightMemo& m : m_sightMemos) {
        // The check that now is not before m.time rejects memos from a clock that has since been
        // set back. A changed revision drops the memo at once, whatever its age.
        const bool fresh = m.mask == mask && m.revision == revision && now >= m.time && now - m.time <= k_SightMemorySeconds;
        const bool same = engine::Vec3::SqrMagnitude(m.eye - eye) <= near && engine::Vec3::SqrMagnitude(m.head - head) <= near;
        if (fresh && same) {
            if (m.blocked && blocker) *blocker = m.blocker.get();
            return m.blocked;
        }
        // Refreshed in place: the stale memo of this ray, else the oldest.
        if (same) {
            reuse = &m;
            reuseIsThisRay = true;
        } else if (!reuseIsThisRay && (!reuse || m.time < reuse->time)) {
            reuse = &m;
        }
    }
    const Vector3 ray = head - eye;
    engine::GameObject* hit = nullptr;
    const bool blocked = SightBlocked(eye, engine::Vec3::Normalized(ray), engine::Vec3::Magnitude(ray), mask, &hit);
    // While there is room a new ray gets its own memo, and the oldest is overwritten only once all
    // eight are in use. This also ensures that reuse is not null below, since an empty list always
    // takes this branch.
    if (!reuseIsThisRay && m_sightMemos.size() < k_SightMemos) {
        m_sightMemos.emplace_back();
        reuse = &m_sightMemos.back();
    }
    *reuse = SightMemo{eye, head, now, revision, mask, blocked, hit};
    if (blocked && blocker) *blocker = hit;
    return blocked;
}

engine::GameObject* TargetScanner::Detect(engine::Transform* detector, bool /*useHeightDifference*/) {
    PlayerController* player = PlayerController::instance();
    if (!player || !detector || player->respawning() || !player->gameObject()->activeInHierarchy()) return nullptr;

    // The early return above comes before these resets, so the fields then still show the previous
    // scan.
    playerObject = nullptr;
    enemiesInView.clear();
    distanceToEnemy = k_NoDistance;
    minDistanceToEnemy = k_NoDistance;
    eyePos = detector->position() + Vector3(0, heightOffset, 0);

    auto examine = [&](engine::Transform* candidate) {
        const Vector3 at = candidate->position();
        // Only the horizontal part of this vector reaches a test, so k_BodyHeight does not affect
        // who is seen; the head vector decides the ray.
        toPlayer = at + Vector3(0, k_BodyHeight, 0) - eyePos;
        toPlayerTop = at + Vector3(0, k_HeadHeight, 0) - eyePos;
        CanSee(eyePos, toPlayer, toPlayerTop, candidate, detector);
    };
    if (engine::GameObject* allies = player->alliedCharacterHolder.get()) {
        for (engine::Transform* child : allies->transform()->children())
            if (child->gameObject()->activeInHierarchy() && !child->gameObject()->IsDestroyRequested()) examine(child);
    }
    if (player->gameObject()->activeInHierarchy()) examine(player->transform());

    const Vector3 from = detector->position();
    for (const engine::Ref<engine::GameObject>& seen : enemiesInView) {
        if (!seen) continue;
        // After the loop this holds the distance of the last candidate seen, while
        // minDistanceToEnemy holds the nearest. With an ally at 4 and the player at 6 they end as
        // 6 and 4.
        distanceToEnemy = engine::Vec3::Distance(seen->transform()->position(), from);
        // The player is examined last and the comparison is strict, so an ally at the same
        // distance is preferred.
        if (distanceToEnemy < minDistanceToEnemy) {
            minDistanceToEnemy = distanceToEnemy;
            playerObject = seen;
        }
    }
    return playerObject.get();
}

void TargetScanner::Reflect(engine::TypeBuilder<TargetScanner>& t) {
    t.Field("heightOffset", &TargetScanner::heightOffset);
    t.Field("detectionRadius", &TargetScanner::detectionRadius);
    t.Field("detectionAngle", &TargetScanner::detectionAngle);
    t.Field("maxHeightDifference", &TargetScanner::maxHeightDifference);
    t.Field("viewBlockerLayerMask", &TargetScanner::viewBlockerLayerMask);
    t.Field("viewBlockingObject", &TargetScanner::viewBlockingObject);
    t.Field("distanceToEnemy", &TargetScanner::distanceToEnemy);
    t.Field("playerObject", &TargetScanner::playerObject);
    t.Field("enemiesInView", &TargetScanner::enemiesInView);
    t.Field("eyePos", &TargetScanner::eyePos);
    t.Field("toPlayer", &TargetScanner::toPlayer);
    t.Field("toPlayerTop", &TargetScanner::toPlayerTop);
    t.Field("minDistanceToEnemy", &TargetScanner::minDistanceToEnemy);
    t.Field("toTargetFlat", &TargetScanner::toTargetFlat);
}

}  // namespace saltmarrow
