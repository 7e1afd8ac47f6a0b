#pragma once
// What a character's behaviour steers: a target point walked to over the navmesh
// by the character's NavMeshAgent, or, when the agent is not followed (attacks,
// flinches), a small external push and gravity moved by hand. It also reports
// whether the character stands on something and how the agent's path went.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshTypes.h"

namespace engine {
template <typename T> class TypeBuilder;
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace kit {

class NavigationMotor : public engine::Component {
public:
    float gravity = 20.0f;
    /// How fast an external push dies away, per second.
    float forceDrag = 4.0f;
    /// A new target point closer than this to the planned one keeps the path.
    float replanDistance = 0.25f;

    void SetTarget(const engine::Vector3& position);
    engine::Vector3 target() const { return m_Target; }
    void SetFollowNavmeshAgent(bool follow);
    bool followNavmeshAgent() const { return m_FollowNavmeshAgent; }
    /// Faces this direction (flattened); zero keeps the facing.
    void SetForward(const engine::Vector3& forward);
    /// A push the character is moved by (metres per second) until ClearForce.
    void AddForce(const engine::Vector3& force, bool useGravity = true);
    void ClearForce();
    bool underExternalForce() const { return m_UnderExternalForce; }
    bool grounded() const { return m_Grounded; }
    engine::Animator* animator() const;
    engine::NavMeshAgent* navmeshAgent() const;
    /// The agent's path status; invalid without an agent on a navmesh.
    engine::NavMeshPathStatus pathStatus() const;
    /// Paths planned by every motor since start-up (benchmarks read it).
    static long long plansMade();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<NavigationMotor>& t);

private:
    void CheckGrounded();
    void ApplyAgentFollowing();

    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::NavMeshAgent> m_NavMeshAgent;
    engine::Vector3 m_Target{0, 0, 0};
    engine::Vector3 m_PlannedTarget{0, 0, 0};
    bool m_HasPlan = false;
    bool m_PlanFailed = false;
    bool m_FollowNavmeshAgent = true;
    bool m_UnderExternalForce = false;
    bool m_ExternalForceAddGravity = true;
    engine::Vector3 m_ExternalForce{0, 0, 0};
    float m_VerticalSpeed = 0;
    bool m_Grounded = true;
};

}  // namespace kit
