// The crowd half of NavigationWorld: agents steered by DetourCrowd.
#include "engine/navigation/NavigationWorld.h"

#include "engine/core/Debug.h"
#include "engine/navigation/detail/DetourWorld.h"

#include <DetourCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

using namespace detail;

namespace {
void WarnAgent(detail::DetourWorld& w, const char* what) {
    // Asked through agentWarnings first, since a caller may repeat the same mistake every frame.
    if (w.agentWarnings.Allow()) Debug::LogWarning("Navigation: ", what);
}
Vector3 V(const float* p) { return Vector3(p[0], p[1], p[2]); }
}  // namespace

namespace detail {

// Turns a handle into its slot, or null for index 0, an index past the end, a dead slot or a
// generation that has moved on. Callers test the result, so a stale handle does nothing rather
// than touching the agent that now uses the slot.
AgentSlot* DetourWorld::Agent(NavAgentHandle h) {
    if (h.index == 0 || h.index >= agents.size()) return nullptr;
    AgentSlot& a = agents[h.index];
    return (a.alive && a.generation == h.generation) ? &a : nullptr;
}
const AgentSlot* DetourWorld::Agent(NavAgentHandle h) const { return const_cast<DetourWorld*>(this)->Agent(h); }

// Derives the crowd's settings from ours, clamped so that negative numbers do not reach
// DetourCrowd. A radius of 0.5 gives a query range of 6 and an optimization range of 15; a radius
// above crowdMaxRadius is cut, since the crowd was set up for no larger agent.
dtCrowdAgentParams DetourWorld::CrowdParams(const NavAgentParams& p) const {
    dtCrowdAgentParams c{};
    c.radius = std::clamp(p.radius, 0.01f, crowdMaxRadius);
    c.height = std::max(p.height, 0.01f);
    c.maxAcceleration = std::max(p.acceleration, 0.0f);
    c.maxSpeed = std::max(p.speed, 0.0f);
    c.collisionQueryRange = c.radius * 12.0f;
    c.pathOptimizationRange = c.radius * 30.0f;
    c.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidance) c.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Slot 0 is the avoidance set that ResetCrowd tunes; another number would leave that tuning
    // behind.
    c.obstacleAvoidanceType = 0;
    c.separationWeight = 2.0f;
    c.queryFilterType = 0;
    return c;
}

// Adds the agent to the crowd as a new entry and records where it landed. The old entry must
// already be gone, removed by Warp or lost with the old crowd in ResetCrowd, because the index is
// overwritten here.
void DetourWorld::PlaceAgent(AgentSlot& a, const Vector3& position) {
    a.crowdIndex = -1;
    a.state.position = position;
    a.state.onNavMesh = false;
    if (!crowd || !Vec3::IsFinite(position)) return;
    float pos[3] = {position.x, position.y, position.z};
    dtCrowdAgentParams p = CrowdParams(a.params);
    int idx = crowd->addAgent(pos, &p);
    if (idx < 0) {
        WarnAgent(*this, "crowd is full; agent left out (raise the crowd capacity)");
        return;
    }
    a.crowdIndex = idx;
    const dtCrowdAgent* ag = crowd->getAgent(idx);
    // An agent with no polygon nearby still takes a crowd entry, in the invalid state, so a valid
    // crowdIndex does not mean it is on the mesh.
    a.state.onNavMesh = ag->state != DT_CROWDAGENT_STATE_INVALID;
    if (a.state.onNavMesh) a.state.position = V(ag->npos);
}

void DetourWorld::RefreshState(AgentSlot& a) {
    NavAgentState& s = a.state;
    if (a.crowdIndex < 0 || !crowd) {
        s.onNavMesh = false;
        s.velocity = s.desiredVelocity = Vector3(0);
        return;
    }
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex);
    s.onNavMesh = ag->state != DT_CROWDAGENT_STATE_INVALID;
    s.position = V(ag->npos);
    s.velocity = V(ag->vel);
    s.desiredVelocity = V(ag->dvel);
    s.pathPending = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                    ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                    ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    if (!a.hasTarget) {
        s.remainingDistance = 0;
        s.steeringTarget = s.position;
        return;
    }
    // The crowd searches for its own path, so its verdict can lower the status SetDestination
    // gave, but not raise it.
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) s.pathStatus = NavMeshPathStatus::PathInvalid;
    else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial &&
             s.pathStatus == NavMeshPathStatus::PathComplete)
        s.pathStatus = NavMeshPathStatus::PathPartial;
    // Along the known corners, then straight on to the end.
    float dist = 0;
    // The crowd knows only the next few corners. From (0,0,0) with corners (3,0,0) and (3,0,4) and
    // the target at (3,0,10), the legs are 3 and 4 and the straight rest is 6, so dist is 13; a
    // stopOffset of 2 reports 15.
    Vector3 from = s.position;
    bool reachedEnd = false;
    if (!a.arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        for (int i = 0; i < ag->ncorners; ++i) {
            Vector3 c = V(&ag->cornerVerts[i * 3]);
            dist += glm::distance(from, c);
            from = c;
            if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) reachedEnd = true;
        }
        s.steeringTarget = ag->ncorners > 0 ? V(ag->cornerVerts) : a.target;
    } else {
        s.steeringTarget = a.target;
    }
    if (!reachedEnd) dist += glm::distance(from, a.target);
    s.remainingDistance = dist + a.stopOffset;
    // Brake in time: no faster than what the acceleration can stop before the
    // steering target (the crowd alone slows down too late for fast agents).
    if (!a.arrived) {
        // From v*v = 2*a*d: with acceleration 8 and 0.27 left, the cap is sqrt(16 * 0.25) = 2. The
        // floor of 0.05 keeps the agent creeping over the last bit so that it can arrive.
        const float accel = std::max(a.params.acceleration, 0.1f);
        const float brake = std::sqrt(2.0f * accel * std::max(dist - 0.02f, 0.0f));
        crowd->getEditableAgent(a.crowdIndex)->params.maxSpeed = std::max(std::min(a.params.speed, brake), 0.05f);
    }
    // Arrival: the crowd brakes into the steering target, which already sits the
    // stopping distance short of the end.
    if (!a.arrived && !s.pathPending && ag->targetState == DT_CROWDAGENT_TARGET_VALID && dist <= 0.05f) {
        // hasTarget stays set, so remainingDistance is still reported, while arrived keeps
        // SetStopped from sending the agent off again.
        a.arrived = true;
        crowd->resetMoveTarget(a.crowdIndex);
    }
}

}  // namespace detail

void NavigationWorld::SetCrowdCapacity(int maxAgents, float maxAgentRadius) {
    DetourWorld& w = *m_impl;
    if (maxAgents < 1 || !std::isfinite(maxAgentRadius) || maxAgentRadius <= 0) {
        Debug::LogWarning("Navigation: crowd capacity must be positive; kept ", w.crowdCapacity);
        return;
    }
    // Both values must be in place before ResetCrowd, which reads them to set up the new crowd and
    // to clamp the radius of each agent it adds back.
    w.crowdCapacity = maxAgents;
    w.crowdMaxRadius = maxAgentRadius;
    w.ResetCrowd();
}

// Reuses the last freed slot, or grows the list. The slot is wiped except for its generation,
// which RemoveAgent raised, so handles from the previous owner stay dead.
NavAgentHandle NavigationWorld::AddAgent(const Vector3& position, const NavAgentParams& params) {
    DetourWorld& w = *m_impl;
    uint32_t slot;
    if (!w.freeAgents.empty()) {
        slot = w.freeAgents.back();
        w.freeAgents.pop_back();
    } else {
        slot = uint32_t(w.agents.size());
        w.agents.emplace_back();
    }
    AgentSlot& a = w.agents[slot];
    uint32_t gen = a.generation;
    a = AgentSlot{};
    a.generation = gen;
    a.alive = true;
    a.params = params;
    w.PlaceAgent(a, position);
    // Before any mesh exists every agent is off it; that is only worth a word once there is one.
    if (!a.state.onNavMesh && w.crowd) WarnAgent(w, "agent placed off the navmesh; it will not move until warped onto it");
    ++w.liveAgents;
    return {slot, a.generation};
}

void NavigationWorld::RemoveAgent(NavAgentHandle h) {
    DetourWorld& w = *m_impl;
    AgentSlot* a = w.Agent(h);
    if (!a) return;
    if (a->crowdIndex >= 0 && w.crowd) w.crowd->removeAgent(a->crowdIndex);
    a->alive = false;
    ++a->generation;
    w.freeAgents.push_back(h.index);
    --w.liveAgents;
}

bool NavigationWorld::IsValid(NavAgentHandle h) const { return m_impl->Agent(h) != nullptr; }

// A new stoppingDistance takes effect at the next SetDestination, where the stop point is worked
// out. The full speed passed on here replaces a braking cap until the next RefreshState.
void NavigationWorld::SetAgentParams(NavAgentHandle h, const NavAgentParams& params) {
    DetourWorld& w = *m_impl;
    AgentSlot* a = w.Agent(h);
    if (!a) return;
    a->params = params;
    if (a->crowdIndex >= 0 && w.crowd) {
        dtCrowdAgentParams p = w.CrowdParams(params);
        w.crowd->updateAgentParameters(a->crowdIndex, &p);
    }
}

NavAgentParams NavigationWorld::GetAgentParams(NavAgentHandle h) const {
    const AgentSlot* a = m_impl->Agent(h);
    return a ? a->params : NavAgentParams{};
}

// Plans a path at once to learn the status and the stop point, then hands the crowd only the stop
// point, to which it finds its own way. On failure the old target is dropped too, so the agent
// does not walk on to a former destination.
NavMeshPathStatus NavigationWorld::SetDestination(NavAgentHandle h, const Vector3& target) {
    DetourWorld& w = *m_impl;
    AgentSlot* a = w.Agent(h);
    if (!a) return NavMeshPathStatus::PathInvalid;
    a->requested = target;
    a->state.destination = target;
    a->arrived = false;
    auto invalid = [&] {
        a->hasTarget = false;
        a->state.hasPath = false;
        a->state.pathStatus = NavMeshPathStatus::PathInvalid;
        a->state.remainingDistance = 0;
        if (a->crowdIndex >= 0 && w.crowd) w.crowd->resetMoveTarget(a->crowdIndex);
        return NavMeshPathStatus::PathInvalid;
    };
    if (a->crowdIndex < 0 || !w.crowd || !a->state.onNavMesh) {
        WarnAgent(w, "SetDestination on an agent that is not on a navmesh");
        return invalid();
    }
    NavMeshPath path;
    NavMeshPathStatus status = CalculatePath(a->state.position, target, &path);
    if (status == NavMeshPathStatus::PathInvalid || path.corners.empty()) return invalid();
    // Steer to a point the stopping distance short of the end, back along the path.
    float total = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) total += glm::distance(path.corners[i - 1], path.corners[i]);
    float back = std::clamp(a->params.stoppingDistance, 0.0f, total);
    a->stopOffset = back;
    Vector3 end = path.corners.back();
    // Corners (0,0,0), (6,0,0), (6,0,2) with a stopping distance of 3: the last leg of 2 is used
    // up, leaving 1, and the leg of 6 is cut 1 before its end, at (5,0,0). A distance of 8 or more
    // stops at the start.
    for (size_t i = path.corners.size() - 1; i > 0 && back > 0; --i) {
        float seg = glm::distance(path.corners[i - 1], path.corners[i]);
        if (seg >= back) {
            end = path.corners[i] + (path.corners[i - 1] - path.corners[i]) * (back / std::max(seg, 1e-6f));
            back = 0;
        } else {
            back -= seg;
            end = path.corners[i - 1];
        }
    }
    float nearest[3];
    dtPolyRef ref = w.Nearest(end, w.halfExtents, nearest);
    if (!ref) return invalid();
    w.crowd->requestMoveTarget(a->crowdIndex, ref, nearest);
    w.crowd->getEditableAgent(a->crowdIndex)->params.maxSpeed = std::max(a->params.speed, 0.0f);  // braking over
    a->target = V(nearest);
    a->hasTarget = true;
    a->state.hasPath = true;
    a->state.pathStatus = status;
    // A new destination also releases a stopped agent.
    a->state.isStopped = false;
    a->state.remainingDistance = total;
    return status;
}

void NavigationWorld::ResetPath(NavAgentHandle h) {
    DetourWorld& w = *m_impl;
    AgentSlot* a = w.Agent(h);
    if (!a) return;
    a->hasTarget = false;
    a->arrived = false;
    a->state.hasPath = false;
    a->state.remainingDistance = 0;
    if (a->crowdIndex >= 0 && w.crowd) w.crowd->resetMoveTarget(a->crowdIndex);
}

// Stopping drops the crowd's target but keeps hasTarget and target, from which resuming asks
// again. An agent that has arrived is not sent off a second time.
void NavigationWorld::SetStopped(NavAgentHandle h, bool stopped) {
    DetourWorld& w = *m_impl;
    AgentSlot* a = w.Agent(h);
    if (!a || a->state.isStopped == stopped) return;
    a->state.isStopped = stopped;
    if (a->crowdIndex < 0 || !w.crowd) return;
    if (stopped) {
        w.crowd->resetMoveTarget(a->crowdIndex);
    } else if (a->hasTarget && !a->arrived) {
        float nearest[3];
        dtPolyRef ref = w.Nearest(a->target, w.halfExtents, nearest);
        if (ref) w.crowd->requestMoveTarget(a->crowdIndex, ref, nearest);
    }
}

// Moves the agent by removing and re-adding its crowd entry. Its path is lost, so a caller that
// wants to keep it must set the destination again, as SyncIn does.
bool NavigationWorld::Warp(NavAgentHandle h, const Vector3& position) {
    DetourWorld& w = *m_impl;
    AgentSlot* a = w.Agent(h);
    if (!a) return false;
    if (a->crowdIndex >= 0 && w.crowd) w.crowd->removeAgent(a->crowdIndex);
    a->hasTarget = false;
    a->arrived = false;
    a->state.hasPath = false;
    a->state.pathStatus = NavMeshPathStatus::PathInvalid;
    w.PlaceAgent(*a, position);
    if (!a->state.onNavMesh) WarnAgent(w, "agent warped off the navmesh");
    return a->state.onNavMesh;
}

void NavigationWorld::SetAgentPosition(NavAgentHandle h, const Vector3& position) {
    DetourWorld& w = *m_impl;
    AgentSlot* a = w.Agent(h);
    if (!a || a->crowdIndex < 0 || !w.crowd || !Vec3::IsFinite(position)) return;
    dtCrowdAgent* ag = w.crowd->getEditableAgent(a->crowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    float p[3] = {position.x, position.y, position.z};
    // Slides along the corridor, so a wall stops the move and the agent may end short of the asked
    // point. npos must follow the corridor, or the next step would start from the old place.
    ag->corridor.movePosition(p, w.query.get(), &w.filter);
    dtVcopy(ag->npos, ag->corridor.getPos());
    a->state.position = V(ag->npos);
}

void NavigationWorld::SetAgentVelocity(NavAgentHandle h, const Vector3& velocity) {
    DetourWorld& w = *m_impl;
    AgentSlot* a = w.Agent(h);
    if (!a || a->crowdIndex < 0 || !w.crowd || !Vec3::IsFinite(velocity)) return;
    float v[3] = {velocity.x, velocity.y, velocity.z};
    w.crowd->requestMoveVelocity(a->crowdIndex, v);
    // Velocity control replaces the crowd's target, so ours is cleared to match.
    a->hasTarget = false;
    a->state.hasPath = false;
}

void NavigationWorld::UpdateCrowd(float dt) {
    DetourWorld& w = *m_impl;
    if (!w.crowd || !std::isfinite(dt) || dt <= 0) return;
    w.crowd->update(dt, nullptr);
    for (size_t i = 1; i < w.agents.size(); ++i)
        if (w.agents[i].alive) w.RefreshState(w.agents[i]);
}

// Returns a reference to live state: later calls on the agent change what it shows. A dead handle
// reads a shared default, which is off the mesh.
const NavAgentState& NavigationWorld::GetAgentState(NavAgentHandle h) const {
    static const NavAgentState none;
    const AgentSlot* a = m_impl->Agent(h);
    return a ? a->state : none;
}

// Lists the agent's position, the corners the crowd currently knows and then the target, so the
// last stretch may be a straight line that ignores bends still ahead.
void NavigationWorld::GetAgentCorners(NavAgentHandle h, std::vector<Vector3>& corners) const {
    corners.clear();
    const DetourWorld& w = *m_impl;
    const AgentSlot* a = w.Agent(h);
    if (!a || a->crowdIndex < 0 || !w.crowd || !a->hasTarget) return;
    const dtCrowdAgent* ag = w.crowd->getAgent(a->crowdIndex);
    corners.push_back(a->state.position);
    for (int i = 0; i < ag->ncorners; ++i) corners.push_back(V(&ag->cornerVerts[i * 3]));
    if (corners.back() != a->target) corners.push_back(a->target);
}

int NavigationWorld::agentCount() const { return m_impl->liveAgents; }

}  // namespace engine
