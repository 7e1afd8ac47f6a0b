/*
 * The component side of a navigation agent: the simulation state lives in the navigation world,
 * and this class reaches it through m_handle. Enabling and disabling add the agent to the
 * NavigationSystem and remove it. Settings are packed into NavAgentParams, and most getters read
 * the agent's state from the world on each call. The world works with positions on the mesh while
 * the transform sits baseOffset higher, so positions are shifted when they cross between the two.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

namespace {
NavigationWorld& World() { return NavigationSystem::Instance().world(); }
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // Covers an agent destroyed while still registered, which would leave the system with a
    // dangling reference. A negative slot means it is not registered.
    if (m_systemSlot >= 0) NavigationSystem::Instance().Remove(*this);
}

void NavMeshAgent::OnEnable() { NavigationSystem::Instance().Add(*this); }
void NavMeshAgent::OnDisable() { NavigationSystem::Instance().Remove(*this); }

// Takes a snapshot of the public settings; later changes to the fields do not reach the world
// until a new snapshot is passed on.
NavAgentParams NavMeshAgent::Params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.avoidance = obstacleAvoidance;
    p.avoidancePriority = avoidancePriority;
    return p;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // Without a valid handle there is no agent in the world to steer, so the request fails and is
    // not kept for later.
    if (!m_handle.valid()) return false;
    // Settings changed this frame count for this plan already.
    NavAgentParams p = Params();
    World().SetAgentParams(m_handle, p);
    // Remembers the parameters the world was last given here.
    m_applied = p;
    return World().SetDestination(m_handle, target) != NavMeshPathStatus::PathInvalid;
}
Vector3 NavMeshAgent::destination() const { return World().GetAgentState(m_handle).destination; }
void NavMeshAgent::ResetPath() { World().ResetPath(m_handle); }
bool NavMeshAgent::Warp(const Vector3& position) {
    if (!m_handle.valid()) return false;
    // The offset is taken off on the way in and added back on the way out. With baseOffset 1, a
    // warp to height 5 asks the world for height 4.
    bool ok = World().Warp(m_handle, position - Vector3(0, baseOffset, 0));
    if (ok) {
        // Reads the position back from the world instead of reusing the argument, so the transform
        // matches where the agent was actually placed. A failed warp leaves the transform alone.
        transform()->SetPosition(World().GetAgentState(m_handle).position + Vector3(0, baseOffset, 0));
        // Recorded from the transform after the write, so m_lastWritten holds exactly what the
        // transform now returns.
        m_lastWritten = transform()->position();
    }
    return ok;
}
bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    // The start is nextPosition(), so an agent without a valid handle plans from its transform.
    return World().CalculatePath(nextPosition(), target, &path) != NavMeshPathStatus::PathInvalid;
}
Vector3 NavMeshAgent::velocity() const { return World().GetAgentState(m_handle).velocity; }
void NavMeshAgent::SetVelocity(const Vector3& v) { World().SetAgentVelocity(m_handle, v); }
Vector3 NavMeshAgent::desiredVelocity() const { return World().GetAgentState(m_handle).desiredVelocity; }
// The simulated position at transform height, which can differ from the transform itself.
Vector3 NavMeshAgent::nextPosition() const {
    return m_handle.valid() ? World().GetAgentState(m_handle).position + Vector3(0, baseOffset, 0)
                            : transform()->position();
}
// The inverse of nextPosition(): with baseOffset 0.5, a height of 2 is stored as 1.5.
void NavMeshAgent::SetNextPosition(const Vector3& p) { World().SetAgentPosition(m_handle, p - Vector3(0, baseOffset, 0)); }
Vector3 NavMeshAgent::steeringTarget() const { return World().GetAgentState(m_handle).steeringTarget; }
NavMeshPathStatus NavMeshAgent::pathStatus() const { return World().GetAgentState(m_handle).pathStatus; }
bool NavMeshAgent::hasPath() const { return World().GetAgentState(m_handle).hasPath; }
bool NavMeshAgent::pathPending() const { return World().GetAgentState(m_handle).pathPending; }
float NavMeshAgent::remainingDistance() const { return World().GetAgentState(m_handle).remainingDistance; }
bool NavMeshAgent::isStopped() const { return World().GetAgentState(m_handle).isStopped; }
void NavMeshAgent::SetIsStopped(bool stopped) { World().SetStopped(m_handle, stopped); }
// The handle is tested first, so an unregistered agent is off the mesh without asking the world.
bool NavMeshAgent::isOnNavMesh() const { return m_handle.valid() && World().GetAgentState(m_handle).onNavMesh; }

// Publishes the settings as fields and the live state as properties that go through the accessors,
// so reads reflect the world at that moment.
void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("radius", &NavMeshAgent::radius);
    t.Field("height", &NavMeshAgent::height);
    t.Field("baseOffset", &NavMeshAgent::baseOffset);
    t.Field("avoidancePriority", &NavMeshAgent::avoidancePriority);
    t.Field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance);
    t.Field("updatePosition", &NavMeshAgent::updatePosition);
    t.Field("updateRotation", &NavMeshAgent::updateRotation);
    // Live state, readable (and the destination writable) from automation.
    t.template Property<Vector3>(
        "destination", [](const NavMeshAgent& a) { return a.destination(); },
        [](NavMeshAgent& a, const Vector3& v) { a.SetDestination(v); });
    t.template Property<bool>(
        "isStopped", [](const NavMeshAgent& a) { return a.isStopped(); }, [](NavMeshAgent& a, bool s) { a.SetIsStopped(s); });
    // The setter is deliberately empty: a written value is dropped, as with hasPath,
    // remainingDistance and velocity below.
    t.template Property<NavMeshPathStatus>(
        "pathStatus", [](const NavMeshAgent& a) { return a.pathStatus(); }, [](NavMeshAgent&, NavMeshPathStatus) {});
    t.template Property<bool>(
        "hasPath", [](const NavMeshAgent& a) { return a.hasPath(); }, [](NavMeshAgent&, bool) {});
    t.template Property<float>(
        "remainingDistance", [](const NavMeshAgent& a) { return a.remainingDistance(); }, [](NavMeshAgent&, float) {});
    t.template Property<Vector3>(
        "velocity", [](const NavMeshAgent& a) { return a.velocity(); }, [](NavMeshAgent&, const Vector3&) {});
    t.Operation("ResetPath", &NavMeshAgent::ResetPath);
    // The destination property calls this same method but discards its bool result.
    t.Operation("SetDestination", &NavMeshAgent::SetDestination);
    t.Operation("Warp", &NavMeshAgent::Warp);
}

}  // namespace engine
