#include "player/boats/WorldBoundary.h"

#include "player/Checkpoint.h"
#include "player/PlayerController.h"
#include "player/PlayerMissionLink.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <cmath>

namespace saltmarrow {

using engine::Vector3;

void WorldBoundary::Start() {
    if (PlayerController* player = PlayerController::instance()) RememberDry(player->transform()->position());
}

void WorldBoundary::RememberDry(const Vector3& at) {
    m_lastDry = at;
    m_haveDry = true;
    m_dryMission = PlayerMissionLink::CurrentMissionId();
}

void WorldBoundary::KeepInside(engine::Transform* player) {
    const Vector3 middle = transform()->TransformPoint(center);
    Vector3 p = player->position();
    const float dx = p.x - middle.x, dz = p.z - middle.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance <= radius || distance <= 0) return;
    p.x = middle.x + dx / distance * radius;
    p.z = middle.z + dz / distance * radius;
    player->SetPosition(p);
}

Vector3 WorldBoundary::RescuePoint() const {
    const int mission = PlayerMissionLink::CurrentMissionId();
    PlayerController* player = PlayerController::instance();
    // The checkpoint is the free game's respawn place: a mission entered from the free game
    // keeps the player within it (the checkpoint stays set for when the free game resumes).
    if (mission == 0 && player && player->currentCheckpoint()) return player->currentCheckpoint()->transform()->position();
    if (m_haveDry && m_dryMission == mission) return m_lastDry;
    if (engine::GameObject* spawn = PlayerMissionLink::CurrentSpawnPoint()) return spawn->transform()->position();
    if (m_haveDry) return m_lastDry;
    return transform()->TransformPoint(center) + Vector3(0, seaLevel + 1, 0);
}

void WorldBoundary::BringBack() {
    PlayerController* player = PlayerController::instance();
    if (!player) return;
    const Vector3 to = RescuePoint();
    engine::Debug::Log("WorldBoundary: the player went under the sea; back to (", to.x, ", ", to.y, ", ", to.z, ")");
    player->transform()->SetPosition(to);
    ++m_rescues;
}

void WorldBoundary::FixedUpdate() {
    PlayerController* player = PlayerController::instance();
    if (!player || player->respawning()) return;
    engine::Transform* t = player->transform();
    KeepInside(t);
    const float feet = t->position().y;
    if (feet < seaLevel - drownDepth) {
        BringBack();
        return;
    }
    // Dry ground, a little inside the circle: a safe place to come back to. Only ground the
    // controller found where the character is now: carried aboard a boat (controller off) or
    // just put somewhere else, the last step's "grounded" says nothing of the place below.
    if (player->isGroundedHere() && feet >= seaLevel) RememberDry(t->position());
}

void WorldBoundary::Reflect(engine::TypeBuilder<WorldBoundary>& t) {
    t.Field("center", &WorldBoundary::center);
    t.Field("radius", &WorldBoundary::radius);
    t.Field("seaLevel", &WorldBoundary::seaLevel);
    t.Field("drownDepth", &WorldBoundary::drownDepth);
    t.Property<int>("rescues", [](const WorldBoundary& b) { return b.rescues(); }, [](WorldBoundary&, int) {});
    t.Property<Vector3>("rescuePoint", [](const WorldBoundary& b) { return b.RescuePoint(); },
                        [](WorldBoundary&, const Vector3&) {});
    t.Operation("BringBack", &WorldBoundary::BringBack);
}

}  // namespace saltmarrow
