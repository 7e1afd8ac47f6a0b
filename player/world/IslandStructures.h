#pragma once
// The built structures an island file may hold besides palms, rocks and huts:
// walls and towers with walkable tops, gates, docks on posts, ships afloat,
// houses, halls, the granary, barricades, a keep and the governor's palace.
// Each is made of primitive shapes with box colliders, so the player can stand
// on walls, towers, decks and the keep, and characters cannot walk through.
namespace engine {
class Transform;
}

namespace saltmarrow {
struct IslandProp;
}

namespace saltmarrow::island {

/// Builds `prop` under `parent`; false when its kind is not a structure.
bool BuildStructure(const IslandProp& prop, engine::Transform* parent);

}  // namespace saltmarrow::island
