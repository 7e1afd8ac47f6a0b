#pragma once
// The sight of a hostile character or an emplacement: a plain record its owner
// keeps and asks with Detect. Candidates are the player's allies (direct
// children of its allied holder, in child order) and then the player; those in
// horizontal range, inside the horizontal cone and with a free ray to their head
// point count as seen, and the nearest of them is the target. Nothing is
// allocated per scan: the list of seen candidates is reused.
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class GameObject;
class Transform;
}  // namespace engine

namespace saltmarrow {

class TargetScanner {
public:
    /// Points measured up from a candidate's position.
    static constexpr float k_BodyHeight = 0.8f;
    static constexpr float k_HeadHeight = 1.5f;
    static constexpr float k_NoDistance = 9999.0f;

    float heightOffset = 0;
    float detectionRadius = 10;
    float detectionAngle = 270;
    float maxHeightDifference = 1;
    engine::LayerMask viewBlockerLayerMask;
    engine::Ref<engine::GameObject> viewBlockingObject;
    float distanceToEnemy = k_NoDistance;
    engine::Ref<engine::GameObject> playerObject;
    std::vector<engine::Ref<engine::GameObject>> enemiesInView;
    engine::Vector3 eyePos{0, 0, 0};
    engine::Vector3 toPlayer{0, 0, 0};
    engine::Vector3 toPlayerTop{0, 0, 0};
    float minDistanceToEnemy = k_NoDistance;
    engine::Vector3 toTargetFlat{0, 0, 0};

    TargetScanner() { enemiesInView.reserve(8); }

    /// The nearest candidate this detector sees, or nullptr. `useHeightDifference` is not consulted.
    engine::GameObject* Detect(engine::Transform* detector, bool useHeightDifference);
    /// The view test: appends `character`'s object to enemiesInView when it passes.
    void CanSee(const engine::Vector3& eye, const engine::Vector3& toTarget, const engine::Vector3& toTargetTop,
                engine::Transform* character, engine::Transform* detector);

    /// Rays cast by scans of every scanner since the process started (for benchmarks).
    static long long raysCast();

    static void Reflect(engine::TypeBuilder<TargetScanner>& t);
};

/// The range and cone tests both scanners share: the flat part of `toTarget`
/// within `radius` (equal passes), and strictly inside the cone of full width
/// `angle` around `forward`. Settings that are not numbers see nothing.
bool InViewCone(const engine::Vector3& toTarget, const engine::Vector3& forward, float radius, float angle,
                engine::Vector3* flatOut = nullptr);

/// A ray against `mask` that ignores trigger volumes; counted for the benchmarks.
bool SightBlocked(const engine::Vector3& from, const engine::Vector3& direction, float length, int mask,
                  engine::GameObject** blocker = nullptr);

}  // namespace saltmarrow
