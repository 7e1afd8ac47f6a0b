#pragma once
// Walks its NavMeshAgent round a list of points, waiting a moment at each.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/serialize/TypeRegistry.h"

#include <vector>

namespace engine {

class NavMeshAgent;

class NavMeshPatrol : public Component {
public:
    std::vector<Vector3> points;
    float waitTime = 0.5f;
    float arriveDistance = 0.6f;
    /// Points reached so far (read by checks through automation).
    int arrivals = 0;
    int current = 0;

    static void Reflect(TypeBuilder<NavMeshPatrol>& t);

protected:
    void Update() override;

private:
    float m_waited = 0.0f;
    bool m_moving = false;
};

}  // namespace engine
