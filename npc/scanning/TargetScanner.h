#pragma once
// The sight of a hostile character or an emplacement: a plain record its owner
// keeps and asks with Detect. Candidates are the player's allies (direct
// children of its allied holder, in child order) and then the player; those in
// horizontal range, inside the horizontal cone and with a free ray to their head
// point count as seen, and the nearest of them is the target. Nothing is
// allocated per scan: the list of seen candidates is reused.
//
// A sight ray's answer is remembered for a tenth of a second while the eye and
// the head point stay within 0.2 m of where it was cast and no blocker on the
// mask's layers was added, removed or moved; a crowd standing round its target
// then casts a fraction of a ray per scan.
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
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

    static constexpr double k_SightMemorySeconds = 0.1;
    static constexpr float k_SightMemoryDistance = 0.2f;

    TargetScanner() {
        enemiesInView.reserve(8);
        m_sightMemos.reserve(k_SightMemos);
    }

    /// The nearest candidate this detector sees, or nullptr. `useHeightDifference` is not consulted.
    engine::GameObject* Detect(engine::Transform* detector, bool useHeightDifference);
    /// The view test: appends `character`'s object to enemiesInView when it passes.
    void CanSee(const engine::Vector3& eye, const engine::Vector3& toTarget, const engine::Vector3& toTargetTop,
                engine::Transform* character, engine::Transform* detector);

    /// Rays cast by scans of every scanner since the process started (for benchmarks).
    static long long raysCast();

    static void Reflect(engine::TypeBuilder<TargetScanner>& t);

private:
    struct SightMemo {
        engine::Vector3 eye, head;
        double time = 0;
        uint64_t revision = 0;
        int mask = 0;
        bool blocked = false;
        engine::Ref<engine::GameObject> blocker;
    };
    static constexpr size_t k_SightMemos = 8;

    /// Whether the ray from `eye` to `head` is blocked, from memory when it can be.
    bool HeadHidden(const engine::Vector3& eye, const engine::Vector3& head, engine::GameObject** blocker);

    std::vector<SightMemo> m_sightMemos;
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
