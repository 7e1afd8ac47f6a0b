#pragma once
// The sight of an allied fighter: it commits to the single hostile nearest to it
// (direct children of the player's hostile holder), seen or not, and returns it
// only when it passes the range and cone tests and at least one of two rays (to
// its base, to its head point) is free. `target` is kept between scans.
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
class GameObject;
class Transform;
}  // namespace engine

namespace saltmarrow {

class AlliedTargetScanner {
public:
    float heightOffset = 0;
    float detectionRadius = 10;
    float detectionAngle = 270;
    float maxHeightDifference = 1;
    engine::LayerMask viewBlockerLayerMask;
    float distanceToEnemy = 9999;
    engine::Ref<engine::GameObject> playerObject;
    engine::Ref<engine::GameObject> target;

    engine::GameObject* Detect(engine::Transform* detector, bool useHeightDifference);

    static void Reflect(engine::TypeBuilder<AlliedTargetScanner>& t);
};

}  // namespace saltmarrow
