/*
 * Keeps each registered NavMeshAgent and its crowd agent in step, once per frame. Update first
 * reads settings and moved transforms into the navigation world, then steps the crowd once, then
 * writes positions and headings back to the transforms. m_lastWritten links the two ends: it holds
 * the transform position last agreed on, so a difference at the next frame means other code moved
 * the object. Heights are shifted by baseOffset on the way in and out.
 */
#include "engine/navigation/NavigationSystem.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

#include <cmath>

namespace engine {

// Created on first use and not deleted here, so the frame callback's pointer stays good until the
// process ends.
NavigationSystem& NavigationSystem::Instance() {
    static NavigationSystem* instance = [] {
        auto* s = new NavigationSystem();
        FrameLoop::AddSystem(FrameStage::Update, "navigation crowd", [s] { s->Update(Time::deltaTime()); }, 100);
        return s;
    }();
    return *instance;
}

NavigationSystem::NavigationSystem() { m_world.SetCrowdCapacity(256, 2.0f); }

void NavigationSystem::Add(NavMeshAgent& a) {
    if (a.m_systemSlot >= 0) return;
    a.m_systemSlot = int(m_agents.size());
    m_agents.push_back(&a);
    const Vector3 p = a.transform()->position();
    a.m_applied = a.Params();
    a.m_handle = m_world.AddAgent(p - Vector3(0, a.baseOffset, 0), a.m_applied);
    a.m_lastWritten = p;
}

// Fills the gap with the last entry. When the agent is itself the last, its slot is written back
// to it first, so the -1 must come after.
void NavigationSystem::Remove(NavMeshAgent& a) {
    if (a.m_systemSlot < 0) return;
    int slot = a.m_systemSlot;
    m_agents[size_t(slot)] = m_agents.back();
    m_agents[size_t(slot)]->m_systemSlot = slot;
    m_agents.pop_back();
    a.m_systemSlot = -1;
    m_world.RemoveAgent(a.m_handle);
    a.m_handle = {};
}

void NavigationSystem::OnMeshRebuilt() {
    ++m_meshVersion;
    for (NavMeshAgent* a : m_agents) {
        if (m_world.GetAgentState(a->m_handle).onNavMesh) continue;
        m_world.Warp(a->m_handle, a->transform()->position() - Vector3(0, a->baseOffset, 0));
    }
}

void NavigationSystem::SyncIn(NavMeshAgent& a) {
    NavAgentParams p = a.Params();
    const NavAgentParams& o = a.m_applied;
    if (p.radius != o.radius || p.height != o.height || p.speed != o.speed || p.acceleration != o.acceleration ||
        p.stoppingDistance != o.stoppingDistance || p.avoidance != o.avoidance ||
        p.avoidancePriority != o.avoidancePriority) {
        m_world.SetAgentParams(a.m_handle, p);
        a.m_applied = p;
    }
    if (!a.updatePosition) return;
    // Placed by code since the last frame: small moves slide the agent along,
    // a jump is a warp that keeps the destination.
    const Vector3 now = a.transform()->position();
    const float moved = glm::length(now - a.m_lastWritten);
    if (moved <= 1e-3f) return;
    const Vector3 feet = now - Vector3(0, a.baseOffset, 0);
    if (moved < 1.0f) {
        m_world.SetAgentPosition(a.m_handle, feet);
    } else {
        // A copy, because Warp clears hasPath in the state a reference would show.
        const NavAgentState s = m_world.GetAgentState(a.m_handle);
        m_world.Warp(a.m_handle, feet);
        if (s.hasPath) m_world.SetDestination(a.m_handle, s.destination);
    }
    a.m_lastWritten = now;
}

void NavigationSystem::WriteBack(NavMeshAgent& a, float dt) {
    const NavAgentState& s = m_world.GetAgentState(a.m_handle);
    if (!s.onNavMesh) return;
    if (a.updatePosition) {
        a.transform()->SetPosition(s.position + Vector3(0, a.baseOffset, 0));
        // Read back rather than reused, so rounding in the transform is not taken for a move next
        // frame.
        a.m_lastWritten = a.transform()->position();
    }
    if (a.updateRotation) {
        Vector3 flat(s.velocity.x, 0, s.velocity.z);
        // Below this speed the direction is mostly noise, and a zero vector cannot be normalized.
        if (glm::length(flat) > 0.1f) {
            Quaternion target = Quat::LookRotation(glm::normalize(flat));
            a.transform()->SetRotation(Quat::RotateTowards(a.transform()->rotation(), target, a.angularSpeed * dt));
        }
    }
}

void NavigationSystem::Update(float dt) {
    if (m_agents.empty() || !(dt > 0)) return;
    for (NavMeshAgent* a : m_agents) SyncIn(*a);
    m_world.UpdateCrowd(dt);
    for (NavMeshAgent* a : m_agents) WriteBack(*a, dt);
}

void NavigationSystem::CollectDebugLines(std::vector<Vector3>& meshLines, std::vector<Vector3>& pathLines) const {
    m_world.CollectEdges(meshLines);
    pathLines.clear();
    std::vector<Vector3> corners;
    for (const NavMeshAgent* a : m_agents) {
        m_world.GetAgentCorners(a->m_handle, corners);
        // Three corners give two segments, so four points.
        for (size_t i = 1; i < corners.size(); ++i) {
            pathLines.push_back(corners[i - 1]);
            pathLines.push_back(corners[i]);
        }
    }
}

}  // namespace engine
