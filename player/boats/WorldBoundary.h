#pragma once
// Keeps the player in the world: a circle around the island that cannot be
// left (beyond it the ground ends), and a rescue for a player who goes under
// the sea. A player the sea does not hurt (invulnerable, Godmode) would be left
// on the seabed under opaque water; once the head is under, the player is
// brought back: in the free game to its checkpoint, or else the last dry ground
// stood on; in a mission to the last dry ground stood on in that mission, or
// else its spawn point (the free game's checkpoint waits for the free game).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class WorldBoundary : public engine::Component {
public:
    /// Centre of the world circle, relative to this object, and its radius.
    engine::Vector3 center{0, 0, 0};
    float radius = 150;
    /// World height of the sea surface.
    float seaLevel = 0;
    /// Feet this far below the surface: the head is under water.
    float drownDepth = 1.4f;

    /// Times the player was brought back from under the sea.
    int rescues() const { return m_rescues; }
    /// Where a rescue puts the player now.
    engine::Vector3 RescuePoint() const;
    /// Puts the player back on land (the rescue itself).
    void BringBack();

    void Start() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<WorldBoundary>& t);

private:
    void KeepInside(engine::Transform* player);
    void RememberDry(const engine::Vector3& at);

    engine::Vector3 m_lastDry{0, 0, 0};
    bool m_haveDry = false;
    int m_dryMission = 0;  // the mission (0: free game) m_lastDry was stood on in
    int m_rescues = 0;
};

}  // namespace saltmarrow
