/*
 * Moves a character either through its NavMeshAgent or by hand, with a push and gravity applied to
 * the transform. The agent walks only while it is followed and no external force is active;
 * changes to either flag go through ApplyAgentFollowing, which stops or releases it. Each fixed
 * step checks the ground first, then leaves the movement to a walking agent or adds up the manual
 * move itself. Awake finds the agent and animator that the other methods use.
 */
#include "kit/NavigationMotor.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vector3;

namespace {
long long g_plansMade = 0;
}

long long NavigationMotor::plansMade() { return g_plansMade; }

void NavigationMotor::Awake() {
    m_Animator = GetComponent<engine::Animator>();
    if (!m_Animator) m_Animator = GetComponentInChildren<engine::Animator>();
    m_NavMeshAgent = GetComponent<engine::NavMeshAgent>();
    // Until the first SetTarget the target is the character's own place, not the world origin.
    m_Target = transform()->position();
}

// Undoes the stop made in OnDisable, but only if the flags still let the agent walk.
void NavigationMotor::OnEnable() { ApplyAgentFollowing(); }

void NavigationMotor::OnDisable() {
    if (engine::NavMeshAgent* agent = m_NavMeshAgent.get()) agent->SetIsStopped(true);
}

engine::Animator* NavigationMotor::animator() const { return m_Animator.get(); }
engine::NavMeshAgent* NavigationMotor::navmeshAgent() const { return m_NavMeshAgent.get(); }

engine::NavMeshPathStatus NavigationMotor::pathStatus() const {
    engine::NavMeshAgent* agent = m_NavMeshAgent.get();
    if (!agent || !agent->isOnNavMesh() || m_PlanFailed) return engine::NavMeshPathStatus::PathInvalid;
    // An agent without a path counts as complete, not invalid, unless the last plan failed.
    if (!agent->hasPath()) return engine::NavMeshPathStatus::PathComplete;
    return agent->pathStatus();
}

void NavigationMotor::SetTarget(const Vector3& position) {
    if (!engine::Vec3::IsFinite(position)) return;
    // Stored before the agent is checked, so target() reports the point even when no plan is made.
    m_Target = position;
    engine::NavMeshAgent* agent = m_NavMeshAgent.get();
    if (!agent || !agent->isActiveAndEnabled()) return;
    // Planning is the expensive part: keep the path while the point barely moves.
    if (m_HasPlan && engine::Vec3::SqrMagnitude(position - m_PlannedTarget) < replanDistance * replanDistance) return;
    // Counted before the result is known, so refused destinations are included.
    ++g_plansMade;
    m_PlanFailed = !agent->SetDestination(position);
    // After a failure there is no plan to keep, so the next call tries again however near its
    // point is.
    m_HasPlan = !m_PlanFailed;
    // Distance is measured from the last planned point, not the last requested one, so small moves
    // add up. With replanDistance 0.25, a target creeping 0.1 at a time is planned again at the
    // third move, 0.3 away.
    m_PlannedTarget = position;
}

void NavigationMotor::SetFollowNavmeshAgent(bool follow) {
    m_FollowNavmeshAgent = follow;
    ApplyAgentFollowing();
}

void NavigationMotor::ApplyAgentFollowing() {
    engine::NavMeshAgent* agent = m_NavMeshAgent.get();
    if (!agent || !agent->isActiveAndEnabled()) return;
    const bool walk = m_FollowNavmeshAgent && !m_UnderExternalForce;
    agent->SetIsStopped(!walk);
    // Stopping alone may leave speed in the agent; zeroing it keeps leftover motion out of the
    // manual move.
    if (!walk) agent->SetVelocity(Vector3(0, 0, 0));
}

void NavigationMotor::SetForward(const Vector3& forward) {
    const Vector3 flat(forward.x, 0, forward.z);
    // A direction pointing straight up or down flattens to nothing and has no heading, so the
    // facing stays.
    if (engine::Vec3::SqrMagnitude(flat) < 1e-8f || !engine::Vec3::IsFinite(flat)) return;
    transform()->SetRotation(engine::Quat::LookRotation(engine::Vec3::Normalized(flat)));
}

void NavigationMotor::AddForce(const Vector3& force, bool useGravity) {
    m_ExternalForce = engine::Vec3::IsFinite(force) ? force : Vector3(0, 0, 0);
    m_ExternalForceAddGravity = useGravity;
    // Set even when a non-finite force was replaced by zero: the agent stays stopped until
    // ClearForce either way.
    m_UnderExternalForce = true;
    ApplyAgentFollowing();
}

void NavigationMotor::ClearForce() {
    m_UnderExternalForce = false;
    m_ExternalForce = Vector3(0, 0, 0);
    ApplyAgentFollowing();
}

void NavigationMotor::CheckGrounded() {
    // An agent on the mesh holds the character on it, pushed or not (a push only slides it along
    // the mesh): it stands, even where the mesh lies a little above the ground's colliders. Were
    // gravity to gather there, the speed would carry it through the ground once it let go.
    engine::NavMeshAgent* agent = m_NavMeshAgent.get();
    if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh()) {
        m_Grounded = true;
        return;
    }
    // Without the mesh under it, a short ray down from the knees; the character's own colliders do not count.
    // A falling character's ray reaches as far as this step's fall too, so no speed carries it through a floor.
    engine::RaycastHit hits[4];
    const Vector3 from = transform()->position() + Vector3(0, 0.5f, 0);
    // The vertical speed is negative in a fall. At -20 with a step of 0.02 s the fall is 0.4, so
    // the ray is 1.1 long and, starting 0.5 up, reaches 0.6 below the character's position.
    const float fall = std::max(0.0f, -m_VerticalSpeed * engine::Time::deltaTime());
    const int n = engine::Physics::RaycastNonAlloc(from, Vector3(0, -1, 0), hits, 4, 0.7f + fall,
                                                    engine::Physics::DefaultRaycastLayers,
                                                    engine::QueryTriggerInteraction::Ignore);
    // m_Grounded doubles as "a hit was found" in the loop: the first valid hit sets `nearest`,
    // later ones replace it only if closer, so the order of the hits does not matter.
    m_Grounded = false;
    float nearest = 0;
    for (int i = 0; i < n; ++i) {
        engine::Transform* t = hits[i].transform();
        if (t && !t->IsChildOf(transform()) && (!m_Grounded || hits[i].distance < nearest)) {
            m_Grounded = true;
            nearest = hits[i].distance;
        }
    }
    // Landed from a fall that would have passed below the floor: set down on it.
    if (m_Grounded && nearest > 0.7f) transform()->SetPosition(from - Vector3(0, nearest, 0));
}

void NavigationMotor::FixedUpdate() {
    CheckGrounded();
    const float dt = engine::Time::deltaTime();
    const bool walking = m_FollowNavmeshAgent && !m_UnderExternalForce && m_NavMeshAgent &&
                         m_NavMeshAgent->isActiveAndEnabled() && m_NavMeshAgent->isOnNavMesh();
    if (walking) {
        // Clears any fall speed, so a later switch to manual movement starts from rest.
        m_VerticalSpeed = 0;
        return;
    }
    Vector3 move(0, 0, 0);
    if (m_UnderExternalForce) {
        move += m_ExternalForce * dt;
        // The push moves the character at its current strength, then weakens. With forceDrag 4 and
        // a step of 0.02 s it keeps 92% per step; the clamp at zero stops a long step from
        // reversing it.
        m_ExternalForce *= std::max(0.0f, 1.0f - forceDrag * dt);
    }
    const bool gravityOn = !m_UnderExternalForce || m_ExternalForceAddGravity;
    // Speed changes before it is applied: with gravity 20 and a step of 0.02 s, the first step off
    // the ground reaches -0.4 and drops 0.008.
    if (m_Grounded || !gravityOn) m_VerticalSpeed = 0;
    else m_VerticalSpeed -= gravity * dt;
    move.y += m_VerticalSpeed * dt;
    if (engine::Vec3::SqrMagnitude(move) > 0) transform()->SetPosition(transform()->position() + move);
}

void NavigationMotor::Reflect(engine::TypeBuilder<NavigationMotor>& t) {
    t.Field("gravity", &NavigationMotor::gravity);
    t.Field("forceDrag", &NavigationMotor::forceDrag);
    t.Field("replanDistance", &NavigationMotor::replanDistance);
    // The empty setter makes the property read-only: a written value is ignored.
    t.Property<bool>("grounded", [](const NavigationMotor& m) { return m.m_Grounded; }, [](NavigationMotor&, bool) {});
    // Writes go through the setter so that the agent is stopped or released along with the flag.
    t.Property<bool>("followNavmeshAgent", [](const NavigationMotor& m) { return m.m_FollowNavmeshAgent; },
                     [](NavigationMotor& m, bool v) { m.SetFollowNavmeshAgent(v); });
    t.Property<Vector3>("target", [](const NavigationMotor& m) { return m.m_Target; },
                        [](NavigationMotor& m, Vector3 v) { m.SetTarget(v); });
    t.Property<engine::NavMeshPathStatus>("pathStatus", [](const NavigationMotor& m) { return m.pathStatus(); },
                                          [](NavigationMotor&, engine::NavMeshPathStatus) {});
    t.Operation("SetTarget", &NavigationMotor::SetTarget);
    t.Operation("SetFollowNavmeshAgent", &NavigationMotor::SetFollowNavmeshAgent);
    t.Operation("ClearForce", &NavigationMotor::ClearForce);
}

}  // namespace kit
