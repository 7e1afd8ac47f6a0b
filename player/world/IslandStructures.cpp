/*
 * Turns an IslandProp into a building: BuildStructure finds the builder for the prop's kind, which
 * creates a root from the prop's placement and hangs its parts below it. Parts made with Block are
 * solid, while those made with Shape are only seen, so the choice between them decides what stops
 * a player. Coordinates are local to the root, with y up, and the prop's scale multiplies them
 * all. Round bodies get a box collider on the root instead.
 */
#include "player/world/IslandStructures.h"

#include "player/IslandColliders.h"
#include "player/IslandTerrain.h"
#include "player/world/IslandShapes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace saltmarrow::island {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vector3;

namespace {

// These are functions rather than stored materials because Look keeps only weak references: a
// material lives as long as something uses it and is made again when next asked for.
auto Stone() { return Look("Stone", Color::FromBytes(176, 164, 140)); }
auto DarkStone() { return Look("DarkStone", Color::FromBytes(132, 122, 108)); }
auto Wood() { return Look("HutWood", Color::FromBytes(150, 108, 66)); }
auto DarkWood() { return Look("WreckHull", Color::FromBytes(92, 64, 44)); }
auto Plank() { return Look("Plank", Color::FromBytes(168, 130, 86)); }
auto Whitewash() { return Look("Whitewash", Color::FromBytes(236, 228, 210)); }
auto RedTile() { return Look("RedTile", Color::FromBytes(178, 74, 52)); }
auto Bone() { return Look("Bone", Color::FromBytes(214, 206, 184)); }
auto Thatch() { return Look("Thatch", Color::FromBytes(196, 168, 96)); }
auto Shade() { return Look("Shade", Color::FromBytes(52, 38, 28)); }
auto Sailcloth() { return Look("Sail", Color::FromBytes(222, 214, 190)); }

// Each axis falls back on its own when it is zero or negative: a size of (0, 8, 0) with the
// fallback (3, 6, 12) gives (3, 8, 12).
Vector3 SizeOr(const IslandProp& p, Vector3 fallback) {
    return {p.size.x > 0 ? p.size.x : fallback.x, p.size.y > 0 ? p.size.y : fallback.y,
            p.size.z > 0 ? p.size.z : fallback.z};
}

// The layer is set here, before any part exists, because Shape copies it from the parent. Of the
// rotation only the yaw is taken, so structures stand upright.
GameObject* Root(const char* name, const char* layer, const IslandProp& p, Transform* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->SetLayer(LayerOf(layer));
    o->transform()->SetLocalPosition(p.position);
    o->transform()->SetLocalEulerAngles({0, p.yaw, 0});
    o->transform()->SetLocalScale({p.scale, p.scale, p.scale});
    return o;
}

// A box shape that is also solid: its collider is its own unit cube.
GameObject* Block(const std::string& name, Transform* parent, const Vector3& at, const Vector3& size,
                  const std::shared_ptr<engine::Material>& look, const Vector3& euler = {0, 0, 0}) {
    GameObject* o = Shape(name, PrimitiveType::Cube, parent, at, euler, size, look);
    // The object's scale already holds the size, so the collider must stay at 1; passing a length
    // of 12 here too would make it 144.
    AddBoxCollider(o, {0, 0, 0}, {1, 1, 1});
    return o;
}

// Battlements along both edges of a walkable top `width` wide and `length` long at height `top`.
void Merlons(Transform* parent, float width, float length, float top, const std::shared_ptr<engine::Material>& look) {
    // One pair for every full 4 units, and at least one. A length of 12 gives 3 pairs, centred at
    // z = -4, 0 and 4.
    const int count = std::max(1, int(length / 4.0f));
    for (int i = 0; i < count; ++i) {
        const float z = -length * 0.5f + (float(i) + 0.5f) * length / float(count);
        // The centre lies half a merlon's width inside the edge, which makes the outer face flush,
        // and half its height above the top, so it stands on it.
        for (float side : {-1.0f, 1.0f})
            Shape("Merlon", PrimitiveType::Cube, parent, {side * (width * 0.5f - 0.3f), top + 0.6f, z}, {0, 0, 0},
                  {0.6f, 1.2f, 1.6f}, look);
    }
}

void Wall(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {3, 6, 12});  // thickness, height, length
    GameObject* wall = Root("Wall", "Landmarks", p, parent);
    // Reaches from 2 below the origin up to s.y, so a shallow dip in the ground leaves no gap
    // under the wall.
    Block("Body", wall->transform(), {0, s.y * 0.5f - 1.0f, 0}, {s.x, s.y + 2.0f, s.z}, Stone());
    Merlons(wall->transform(), s.x, s.z, s.y, DarkStone());
}

void Tower(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {6, 10, 6});  // diameter, height
    GameObject* tower = Root("Tower", "Landmarks", p, parent);
    // A cylinder is 2 high at scale 1, so its y scale is half the height wanted. The body spans -2
    // to s.y.
    Shape("Body", PrimitiveType::Cylinder, tower->transform(), {0, s.y * 0.5f - 1.0f, 0}, {0, 0, 0},
          {s.x, s.y * 0.5f + 1.0f, s.x}, Stone());
    // A box stands in for the round body. At a diameter of 6 its sides lie 2.7 from the centre,
    // inside the wall's 3, while its corners reach about 3.8. It sits on the root, since the
    // body's scale would stretch it.
    AddBoxCollider(tower, {0, s.y * 0.5f - 1.0f, 0}, {s.x * 0.9f, s.y + 2.0f, s.x * 0.9f});
    // The top face is exactly at s.y, where the merlons stand, and the platform overhangs the body
    // by 0.6 on each side.
    Block("Platform", tower->transform(), {0, s.y - 0.25f, 0}, {s.x + 1.2f, 0.5f, s.x + 1.2f}, DarkStone());
    Merlons(tower->transform(), s.x + 1.2f, s.x + 1.2f, s.y, DarkStone());
}

void Gate(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {6, 7, 3});  // opening width, height, depth
    GameObject* gate = Root("Gate", "Landmarks", p, parent);
    // Each pillar is 3 wide and centred 1.5 beyond the opening's edge, so the opening keeps its
    // full width: with 6, the pillars cover 3 to 6 on either side. The lintel's extra 6 spans
    // both.
    for (float side : {-1.0f, 1.0f})
        Block("Pillar", gate->transform(), {side * (s.x * 0.5f + 1.5f), s.y * 0.5f - 1.0f, 0}, {3, s.y + 2.0f, s.z + 1},
              Stone());
    Block("Lintel", gate->transform(), {0, s.y - 0.75f, 0}, {s.x + 6.0f, 1.5f, s.z + 1}, DarkStone());
    // Fills the opening from the ground to the lintel's underside, but has no collider and so does
    // not block the way.
    Shape("Doors", PrimitiveType::Cube, gate->transform(), {0, s.y * 0.5f - 0.75f, 0}, {0, 0, 0},
          {s.x, s.y - 1.5f, 0.2f}, DarkWood());
}

void Dock(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {6, 0, 30});  // width, -, length out to sea along +Z
    GameObject* dock = Root("Dock", "Props", p, parent);
    // Starts at the origin and extends along +z only, with its walking surface at the root's own
    // height.
    Block("Deck", dock->transform(), {0, -0.2f, s.z * 0.5f}, {s.x, 0.4f, s.z}, Plank());
    // A length of 30 gives five pairs, at z = 2, 8, 14, 20 and 26. The posts end 0.1 above the
    // deck.
    for (float z = 2.0f; z < s.z; z += 6.0f)
        for (float side : {-1.0f, 1.0f})
            Shape("Post", PrimitiveType::Cylinder, dock->transform(), {side * (s.x * 0.5f - 0.3f), -2.5f, z}, {0, 0, 0},
                  {0.5f, 2.6f, 0.5f}, DarkWood());
}

void Ship(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {8, 0, 28});  // beam, -, length; the deck stands 2.5 m above the water
    GameObject* ship = Root("Ship", "Landmarks", p, parent);
    Transform* t = ship->transform();
    // The hull spans -1.5 to 2.5 in height, so the root belongs at water level.
    Block("Hull", t, {0, 0.5f, 0}, {s.x, 4.0f, s.z}, DarkWood());
    // Turned to point along +z. The scale applies before the turn, so its y is the bow's length
    // and its z the height, matching the hull's 4.
    Shape("Bow", PrimitiveType::Cone, t, {0, 0.5f, s.z * 0.5f + 2.0f}, {90, 0, 0}, {s.x, 4.0f, 4.0f}, DarkWood());
    Block("Deck", t, {0, 2.55f, 0}, {s.x - 0.6f, 0.1f, s.z - 0.6f}, Plank());
    Block("Cabin", t, {0, 4.0f, -s.z * 0.5f + 3.0f}, {s.x - 1.0f, 3.0f, 5.0f}, Wood());
    // The masts rise from the hull's top at 2.5. At the default length they stand at z = 6.16 and
    // -3.36, clear of the cabin, which ends at -8.5.
    for (float z : {s.z * 0.22f, -s.z * 0.12f}) {
        Shape("Mast", PrimitiveType::Cylinder, t, {0, 11.0f, z}, {0, 0, 0}, {0.5f, 8.5f, 0.5f}, Wood());
        Shape("Sail", PrimitiveType::Cube, t, {0, 12.0f, z + 0.4f}, {0, 0, 0}, {s.x * 1.1f, 7.0f, 0.1f}, Sailcloth());
    }
    // Solid, standing on the deck's surface at 2.6 with the outer faces flush with the hull's
    // sides.
    for (float side : {-1.0f, 1.0f})
        Block("Rail", t, {side * (s.x * 0.5f - 0.15f), 3.1f, 0}, {0.3f, 1.0f, s.z - 1.0f}, Wood());
}

// Shared by four kinds in the table, which differ in default size, materials and name. The walls
// are one solid block, so there is no inside to enter.
void House(const IslandProp& p, Transform* parent, Vector3 fallback, const std::shared_ptr<engine::Material>& walls,
           const std::shared_ptr<engine::Material>& roof, const char* name) {
    const Vector3 s = SizeOr(p, fallback);
    GameObject* house = Root(name, "Landmarks", p, parent);
    Transform* t = house->transform();
    Block("Walls", t, {0, s.y * 0.5f - 0.5f, 0}, {s.x, s.y + 1.0f, s.z}, walls);
    // The spread is 1.5 times the longer side so that the base covers the corners: walls of 6 by 7
    // have corners 4.6 from the centre, and the roof's radius is 5.25.
    Shape("Roof", PrimitiveType::Cone, t, {0, s.y + s.y * 0.3f, 0}, {0, 45, 0},
          {std::max(s.x, s.z) * 1.5f, s.y * 0.6f, std::max(s.x, s.z) * 1.5f}, roof);
    // Set slightly proud of the wall, since faces in the same plane would flicker.
    Shape("Door", PrimitiveType::Cube, t, {0, 1.1f, s.z * 0.5f + 0.02f}, {0, 0, 0}, {1.4f, 2.2f, 0.05f}, Shade());
    for (float side : {-1.0f, 1.0f})
        Shape("Window", PrimitiveType::Cube, t, {side * s.x * 0.28f, s.y * 0.6f, s.z * 0.5f + 0.02f}, {0, 0, 0},
              {1.0f, 1.0f, 0.05f}, Shade());
}

void Palace(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {36, 12, 24});
    GameObject* palace = Root("GovernorsPalace", "Landmarks", p, parent);
    Transform* t = palace->transform();
    Block("Hall", t, {0, s.y * 0.5f - 0.5f, 0}, {s.x, s.y + 1.0f, s.z}, Whitewash());
    // The wings reach into the hall so that no gap shows: at a width of 36 they begin at 16.92,
    // while the hall ends at 18.
    for (float side : {-1.0f, 1.0f})
        Block("Wing", t, {side * s.x * 0.62f, s.y * 0.35f, -s.z * 0.1f}, {s.x * 0.3f, s.y * 0.7f + 1.0f, s.z * 0.8f},
              Whitewash());
    Block("Roof", t, {0, s.y + 0.4f, 0}, {s.x + 1.0f, 0.8f, s.z + 1.0f}, RedTile());
    Shape("Dome", PrimitiveType::Sphere, t, {0, s.y + 1.0f, 0}, {0, 0, 0}, {s.z * 0.5f, s.z * 0.4f, s.z * 0.5f},
          Look("Gold", Color::FromBytes(214, 176, 72)));
    const int columns = 8;
    for (int i = 0; i < columns; ++i) {
        // Dividing by columns - 1 puts a column at each end of the row, so the count must stay
        // above 1. A width of 36 spaces them from -14.4 to 14.4.
        const float x = -s.x * 0.4f + s.x * 0.8f * float(i) / float(columns - 1);
        Shape("Column", PrimitiveType::Cylinder, t, {x, s.y * 0.4f, s.z * 0.5f + 2.0f}, {0, 0, 0},
              {0.9f, s.y * 0.4f, 0.9f}, Whitewash());
    }
    // Its underside is at 0.8 of the height, exactly where the columns end, and it reaches from
    // the hall's front 4 outwards.
    Block("Portico", t, {0, s.y * 0.8f + 0.3f, s.z * 0.5f + 2.0f}, {s.x * 0.85f, 0.6f, 4.0f}, Whitewash());
    Block("Steps", t, {0, 0.25f, s.z * 0.5f + 5.0f}, {s.x * 0.5f, 0.5f, 3.0f}, Stone());
    Shape("Door", PrimitiveType::Cube, t, {0, 2.0f, s.z * 0.5f + 0.02f}, {0, 0, 0}, {3.0f, 4.0f, 0.05f}, Shade());
}

void Keep(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {18, 14, 18});
    GameObject* keep = Root("Keep", "Landmarks", p, parent);
    Block("Body", keep->transform(), {0, s.y * 0.5f - 1.0f, 0}, {s.x, s.y + 2.0f, s.z}, DarkStone());
    Merlons(keep->transform(), s.x, s.z, s.y, Stone());
    Shape("Door", PrimitiveType::Cube, keep->transform(), {0, 1.8f, s.z * 0.5f + 0.02f}, {0, 0, 0},
          {3.0f, 3.6f, 0.05f}, Shade());
    Shape("Flagpole", PrimitiveType::Cylinder, keep->transform(), {0, s.y + 3.0f, 0}, {0, 0, 0}, {0.2f, 3.0f, 0.2f},
          Wood());
    // Centred half its width from the pole, so it hangs to one side, with its upper edge just
    // below the pole's tip.
    Shape("Flag", PrimitiveType::Cube, keep->transform(), {1.2f, s.y + 5.0f, 0}, {0, 0, 0}, {2.4f, 1.5f, 0.05f},
          Look("RedCoat", Color::FromBytes(176, 36, 40)));
}

// Round, so s.x serves as the diameter throughout and the prop's z size has no effect.
void Granary(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {10, 8, 10});
    GameObject* granary = Root("Granary", "Landmarks", p, parent);
    Shape("Body", PrimitiveType::Cylinder, granary->transform(), {0, s.y * 0.5f - 0.5f, 0}, {0, 0, 0},
          {s.x, s.y * 0.5f + 0.5f, s.x}, Wood());
    AddBoxCollider(granary, {0, s.y * 0.5f - 0.5f, 0}, {s.x * 0.85f, s.y + 1.0f, s.x * 0.85f});
    Shape("Roof", PrimitiveType::Cone, granary->transform(), {0, s.y + 1.5f, 0}, {0, 0, 0}, {s.x * 1.3f, 3.0f, s.x * 1.3f},
          Thatch());
    Shape("Door", PrimitiveType::Cube, granary->transform(), {0, 1.1f, s.x * 0.5f}, {0, 0, 0}, {1.6f, 2.2f, 0.1f}, Shade());
}

void Barricade(const IslandProp& p, Transform* parent) {
    const Vector3 s = SizeOr(p, {1.2f, 1.8f, 8});
    GameObject* barricade = Root("Barricade", "Props", p, parent);
    Block("Logs", barricade->transform(), {0, s.y * 0.5f, 0}, {s.x, s.y, s.z}, DarkWood());
    // A length of 8 gives five spikes, from z = -3.2 to 3.2. They lean towards +x, which is
    // therefore the side to turn to the enemy.
    for (float z = -s.z * 0.5f + 0.8f; z < s.z * 0.5f; z += 1.6f)
        Shape("Spike", PrimitiveType::Cone, barricade->transform(), {0.6f, s.y * 0.9f, z}, {0, 0, -55},
              {0.35f, 1.6f, 0.35f}, Bone());
}

using Builder = std::function<void(const IslandProp&, Transform*)>;

// Filled on the first call and kept from then on. A new structure needs an entry here, and its key
// must equal the prop's kind exactly, including case. The lambdas supply the extra arguments that
// House takes.
const std::map<std::string, Builder>& Builders() {
    static const std::map<std::string, Builder> builders = {
        {"wall", Wall},
        {"tower", Tower},
        {"gate", Gate},
        {"dock", Dock},
        {"ship", Ship},
        {"palace", Palace},
        {"keep", Keep},
        {"granary", Granary},
        {"barricade", Barricade},
        {"house", [](const IslandProp& p, Transform* t) { House(p, t, {6, 3.5f, 7}, Wood(), Thatch(), "House"); }},
        {"townhouse",
         [](const IslandProp& p, Transform* t) { House(p, t, {8, 6, 9}, Whitewash(), RedTile(), "Townhouse"); }},
        {"boneHouse",
         [](const IslandProp& p, Transform* t) { House(p, t, {7, 4.5f, 8}, Bone(), DarkWood(), "BoneHouse"); }},
        {"hall", [](const IslandProp& p, Transform* t) { House(p, t, {16, 7, 22}, DarkWood(), Thatch(), "Hall"); }},
    };
    return builders;
}

}  // namespace

// An unknown kind returns false before anything is created, so the caller can still treat the prop
// in another way.
bool BuildStructure(const IslandProp& prop, Transform* parent) {
    const auto& builders = Builders();
    auto it = builders.find(prop.kind);
    if (it == builders.end()) return false;
    it->second(prop, parent);
    return true;
}

}  // namespace saltmarrow::island
