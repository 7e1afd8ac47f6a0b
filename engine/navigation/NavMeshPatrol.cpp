/*
 * Sends the agent on the same object to each point in turn, switching between waiting and moving
 * with m_moving. The index advances only on arrival, so an unreachable point is retried rather
 * than skipped.
 */
#include "engine/navigation/NavMeshPatrol.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

namespace engine {

void NavMeshPatrol::Update() {
    auto* agent = GetComponent<NavMeshAgent>();
    if (!agent || points.empty() || !agent->isOnNavMesh()) return;
    // The index is a reflected field and the list may shrink, so it is wrapped before use: 5 with
    // three points becomes 2.
    current = current % int(points.size());
    if (!m_moving) {
        m_waited += Time::deltaTime();
        if (m_waited < waitTime) return;
        // Not reachable now (no mesh yet, or off it): try again next frame.
        if (!agent->SetDestination(points[size_t(current)])) return;
        m_moving = true;
        m_waited = 0;
        return;
    }
    // Taking the larger distance lets an agent that halts early still arrive: with 0.6 and a
    // stoppingDistance of 2, 2 counts.
    if (!agent->pathPending() && agent->remainingDistance() <= std::max(arriveDistance, agent->stoppingDistance)) {
        ++arrivals;
        current = (current + 1) % int(points.size());
        m_moving = false;
    }
}

void NavMeshPatrol::Reflect(TypeBuilder<NavMeshPatrol>& t) {
    t.Field("points", &NavMeshPatrol::points);
    t.Field("waitTime", &NavMeshPatrol::waitTime);
    t.Field("arriveDistance", &NavMeshPatrol::arriveDistance);
    t.Field("arrivals", &NavMeshPatrol::arrivals);
    t.Field("current", &NavMeshPatrol::current);
}

}  // namespace engine
