#pragma once
// An agent of the navigation crowd: give it a destination and it walks there
// over the navmesh, steering round the others. Settings are plain fields read
// every frame.
#include "engine/core/Component.h"
#include "engine/navigation/NavMeshTypes.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

class NavigationSystem;

class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;

    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    int avoidancePriority = 50;
    bool obstacleAvoidance = true;
    /// Whether the agent moves / turns its transform (off: something else moves
    /// the body and reads nextPosition and desiredVelocity).
    bool updatePosition = true;
    bool updateRotation = true;

    /// Plans a path there at once; false when there is none (invalid status).
    bool SetDestination(const Vector3& target);
    Vector3 destination() const;
    void ResetPath();
    /// Puts the agent somewhere else on the mesh (path dropped).
    bool Warp(const Vector3& position);
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 desiredVelocity() const;
    /// Where the simulation has the agent; set it when the body was moved.
    Vector3 nextPosition() const;
    void SetNextPosition(const Vector3& p);
    Vector3 steeringTarget() const;
    NavMeshPathStatus pathStatus() const;
    bool hasPath() const;
    bool pathPending() const;
    float remainingDistance() const;
    bool isStopped() const;
    void SetIsStopped(bool stopped);
    bool isOnNavMesh() const;

    NavAgentHandle navigationHandle() const { return m_handle; }

    static void Reflect(TypeBuilder<NavMeshAgent>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    NavAgentParams Params() const;
    NavAgentHandle m_handle;
    NavAgentParams m_applied;
    Vector3 m_lastWritten{0, 0, 0};
    int m_systemSlot = -1;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::NavMeshPathStatus, {engine::NavMeshPathStatus::PathComplete, "PathComplete"},
                  {engine::NavMeshPathStatus::PathPartial, "PathPartial"},
                  {engine::NavMeshPathStatus::PathInvalid, "PathInvalid"})
