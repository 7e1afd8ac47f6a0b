/*
 * Turns a terrain file into ground, sea, props and a silhouette for far views. Awake calls
 * Build(), which reads the file, has FromJson check it and passes the result to Build(data). That
 * overload clears the earlier children, stores the data in m_data and runs the builders, which
 * take the island's measures from there. The child names link the steps, since Clear and
 * BuildSilhouette find objects by them. Heights stay 0..1 in the data and become world units when
 * multiplied by size.y.
 */
#include "player/IslandTerrain.h"

#include "player/IslandColliders.h"
#include "player/world/IslandShapes.h"
#include "player/world/IslandStructures.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/TerrainMesh.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/JsonMapping.h"
#include "engine/serialize/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace saltmarrow {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using nlohmann::json;

namespace {

// Clear finds the previous build's children by these names, so a top-level child created under
// another name would survive a rebuild.
constexpr const char* kGroundName = "Ground";
constexpr const char* kSeaName = "Sea";
constexpr const char* kPropsName = "Props";
constexpr const char* kSilhouetteName = "Silhouette";

// An absent optional key counts as success and leaves `out` as it was, so the caller's default
// stands. A key that is present must be well formed, whether required or not.
bool ReadVector(const json& doc, const char* key, Vector3& out, std::string& error, bool required) {
    if (!doc.contains(key)) {
        if (required) error = std::string("'") + key + "' is missing";
        return !required;
    }
    const json& v = doc[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        error = std::string("'") + key + "' must be three numbers";
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    // Tested after the conversion to float, because a number such as 1e39 is finite in the
    // document but too large for a float.
    if (!engine::Vec3::IsFinite(out)) {
        error = std::string("'") + key + "' is not finite";
        return false;
    }
    return true;
}

Color Sand() { return Color::FromBytes(226, 201, 146); }
Color Grass() { return Color::FromBytes(104, 150, 70); }
Color Cliff() { return Color::FromBytes(128, 116, 102); }

using island::Look;
using island::LayerOf;
using island::Shape;

}  // namespace

// Everything is read into a local value and moved to `out` at the very end, so a failure leaves
// `out` untouched. A fault in the terrain itself rejects the file, while a prop with a bad
// position, size, yaw or scale is skipped with a warning.
bool IslandData::FromJson(const json& doc, IslandData& out, std::string& error) {
    IslandData d;
    if (!doc.is_object()) {
        error = "the terrain file is not a JSON object";
        return false;
    }
    d.name = doc.value("name", std::string("Island"));
    if (!ReadVector(doc, "size", d.size, error, true)) return false;
    // Width and length must match exactly because the ground is built with a single cell size for
    // both axes. The height must be above zero, as BuildGround divides by it.
    if (!(d.size.x >= 10 && d.size.x <= 10000 && d.size.z == d.size.x && d.size.y > 0 && d.size.y <= 2000)) {
        error = "'size' must be a square of 10 to 10000 m with a height of up to 2000 m";
        return false;
    }
    if (!doc.contains("resolution") || !doc["resolution"].is_number_integer()) {
        error = "'resolution' must be an integer";
        return false;
    }
    d.resolution = doc["resolution"].get<int>();
    // The resolution counts samples, not cells. The minimum of 2 gives one cell and keeps the
    // later division by resolution - 1 away from zero.
    if (d.resolution < 2 || d.resolution > 4097) {
        error = "'resolution' must be 2..4097";
        return false;
    }
    d.seaLevel = doc.value("seaLevel", 0.0f);
    if (!std::isfinite(d.seaLevel)) {
        error = "'seaLevel' is not finite";
        return false;
    }
    if (!doc.contains("heights") || !doc["heights"].is_array()) {
        error = "'heights' must be an array";
        return false;
    }
    const json& h = doc["heights"];
    const size_t count = size_t(d.resolution) * size_t(d.resolution);
    if (h.size() != count) {
        error = "'heights' has " + std::to_string(h.size()) + " samples, the grid needs " + std::to_string(count);
        return false;
    }
    d.heights.reserve(count);
    for (const json& v : h) {
        // The range is tested as long long, so a number too big for int is refused before the
        // get<int> below could narrow it.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 65535) {
            error = "'heights' must hold integers 0..65535";
            return false;
        }
        // Maps the stored integer to a share of size.y: 13107 becomes 0.2, which is 40 m on an
        // island 200 m high.
        d.heights.push_back(float(v.get<int>()) / 65535.0f);
    }
    // The three marks are optional and stay at (0, 0, 0), the grid's corner, when absent. A
    // malformed one fails the whole file, with the message already set by ReadVector.
    if (!ReadVector(doc, "spawn", d.spawn, error, false) || !ReadVector(doc, "cliffTop", d.cliffTop, error, false) ||
        !ReadVector(doc, "rockTop", d.rockTop, error, false))
        return false;
    if (doc.contains("props")) {
        if (!doc["props"].is_array()) {
            error = "'props' must be an array";
            return false;
        }
        for (const json& p : doc["props"]) {
            IslandProp prop;
            // Kept apart from `error`, so a skipped prop leaves no message behind in a read that
            // succeeds.
            std::string why;
            if (!p.is_object() || !p.contains("kind") || !p["kind"].is_string() ||
                !ReadVector(p, "position", prop.position, why, true)) {
                engine::Debug::LogWarning("Terrain '", d.name, "': a prop without kind or position is skipped");
                continue;
            }
            prop.kind = p["kind"].get<std::string>();
            prop.yaw = p.value("yaw", 0.0f);
            prop.scale = p.value("scale", 1.0f);
            // A missing size stays zero, which stands for the kind's own size, so zero has to pass
            // here.
            if (!ReadVector(p, "size", prop.size, why, false) || prop.size.x < 0 || prop.size.y < 0 ||
                prop.size.z < 0 || prop.size.x > 1000 || prop.size.y > 1000 || prop.size.z > 1000) {
                engine::Debug::LogWarning("Terrain '", d.name, "': prop '", prop.kind, "' has a bad size; skipped");
                continue;
            }
            // The scale test is written as a negated range so that NaN, which fails both
            // comparisons, is refused too. The limits themselves are excluded.
            if (!std::isfinite(prop.yaw) || !(prop.scale > 0.01f && prop.scale < 100)) {
                engine::Debug::LogWarning("Terrain '", d.name, "': prop '", prop.kind, "' has a bad yaw or scale; skipped");
                continue;
            }
            d.props.push_back(std::move(prop));
        }
    }
    out = std::move(d);
    return true;
}

// With no file named nothing is built here, which leaves the object free for a later call to
// either Build.
void IslandTerrain::Awake() {
    if (!terrainFile.empty()) Build();
}

// The old island is cleared only in the other overload, so when the file can't be read or checked
// the previous build stays in place.
bool IslandTerrain::Build() {
    std::string error;
    auto text = engine::AssetDatabase::ReadText(terrainFile, &error);
    if (!text) {
        engine::Debug::LogError("IslandTerrain on '", gameObject()->name(), "': cannot read '", terrainFile, "': ", error);
        return false;
    }
    auto doc = engine::ParseJson(*text, &error);
    IslandData data;
    // The order matters: the document is dereferenced only if parsing succeeded. Both failures
    // leave their reason in `error` for the one message below.
    if (!doc || !IslandData::FromJson(*doc, data, error)) {
        engine::Debug::LogError("IslandTerrain on '", gameObject()->name(), "': '", terrainFile, "' is not usable: ", error);
        return false;
    }
    return Build(data);
}

// m_data must be set before the builders run, since they read it. The silhouette comes last
// because it looks up the finished ground by name and takes the filled props object for its near
// level.
bool IslandTerrain::Build(const IslandData& data) {
    Clear();
    m_data = data;
    BuildGround();
    BuildSea();
    GameObject* props = GameObject::Create(kPropsName, transform());
    for (const IslandProp& p : m_data.props) BuildProp(p, props);
    BuildSilhouette(props);
    m_built = true;
    return true;
}

// Destruction is immediate because a rebuild follows at once: an old ground still attached could
// be the one BuildSilhouette finds by name. Children that don't exist are passed over, so a first
// build may call this too. m_data is left alone.
void IslandTerrain::Clear() {
    for (const char* name : {kGroundName, kSeaName, kPropsName, kSilhouetteName})
        if (engine::Transform* child = transform()->Find(name)) engine::DestroyImmediate(child->gameObject());
    m_built = false;
}

// Draws the ground from the 0..1 heights, as one mesh or as tiles, then gives the parent object a
// single collider over the whole grid. Ground left out of the tiles under the sea therefore still
// has a surface for physics.
void IslandTerrain::BuildGround() {
    const IslandData& d = m_data;
    GameObject* ground = GameObject::Create(kGroundName, transform());
    ground->SetTag("Ground");
    engine::HeightField field(d.resolution, d.resolution, d.heights, d.size);
    // Sand reaches 1.5 m above the sea, expressed as a share of the full height to match the
    // samples: sea level 2 on an island 50 m high gives 0.07.
    const float sand = (d.seaLevel + 1.5f) / d.size.y;
    const float rock = 0.45f;
    // Sand is tested first, so it wins where a high sea pushes its limit above the rock line.
    // Grass turns to cliff between 0.33 and 0.45: a height of 0.39 is an even mix.
    auto colour = [sand, rock](float h) {
        if (h < sand) return Sand();
        if (h > rock) return Cliff();
        return engine::Lerp(Grass(), Cliff(), engine::Mathf::InverseLerp(rock - 0.12f, rock, h));
    };
    const auto look = Look("Sand", Color::white());
    if (groundTileCells <= 0) {
        ground->AddComponent<engine::MeshFilter>()->SetSharedMesh(field.BuildMesh(colour));
        ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(look);
    } else {
        // Tiles, so what is behind the camera or off the minimap is not drawn; the ground a
        // metre and more under the (opaque) sea is never seen and is left out.
        const float hidden = (d.seaLevel - 1.0f) / d.size.y;
        // Index of the last sample, which is also the number of cells per side. With 257 samples
        // and 32 cells a tile, the starts run from 0 to 224, eight per side. If the division is
        // uneven the last end index passes the grid: with 99 cells the tile from 96 asks for 128.
        const int last = d.resolution - 1;
        for (int z0 = 0; z0 < last; z0 += groundTileCells)
            for (int x0 = 0; x0 < last; x0 += groundTileCells) {
                auto mesh = field.BuildPatch(x0, z0, x0 + groundTileCells, z0 + groundTileCells, hidden, colour);
                // A patch without a mesh gets no object, so no empty tiles are left in the scene.
                if (!mesh) continue;
                GameObject* tile = GameObject::Create("Tile", ground->transform());
                tile->SetTag("Ground");
                tile->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
                tile->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(look);
            }
    }

    // There is one cell fewer than there are samples: 257 samples over 512 m lie 2 m apart.
    const float cell = d.size.x / float(d.resolution - 1);
    std::vector<float> world(d.heights.size());
    // The collider is given true heights, whereas the drawn field takes the 0..1 values together
    // with the size.
    for (size_t i = 0; i < world.size(); ++i) world[i] = d.heights[i] * d.size.y;
    island::AddTerrainCollider(ground, d.resolution, cell, std::move(world));
}

void IslandTerrain::BuildSea() {
    const IslandData& d = m_data;
    // Written so that zero, a negative number and NaN all mean no sea.
    if (!(seaSize > 0)) return;
    // The plane primitive is 10 x 10; the sea is centred on the island.
    const float scale = seaSize / 10.0f;
    // The grid starts at this object's corner, so its middle is half the size along x and z. The
    // default sea of 2000 m scales the plane by 200.
    GameObject* sea = Shape(kSeaName, engine::PrimitiveType::Plane, transform(),
                            {d.size.x * 0.5f, d.seaLevel, d.size.z * 0.5f}, {0, 0, 0}, {scale, 1, scale},
                            Look("Sea", Color::FromBytes(28, 104, 148)));
    sea->SetTag("Water");
    // After the ground and all that stands on it: the sea under the island is then never shaded.
    sea->GetComponent<engine::MeshRenderer>()->sortingOrder = 1;
}

// Sets up two levels of detail: the real ground and props near by, one simple mesh far away. The
// land is scanned twice, first for its bounds and then for its radius, because the radius needs
// the centre the bounds give.
void IslandTerrain::BuildSilhouette(GameObject* props) {
    if (silhouetteMesh.empty()) return;
    // Checked before anything is created, so a missing mesh adds neither a silhouette nor an LOD
    // group.
    if (engine::AssetDatabase::Resolve(silhouetteMesh).empty()) {
        engine::Debug::LogWarning("IslandTerrain on '", gameObject()->name(), "': no silhouette mesh '", silhouetteMesh,
                                  "'; the island is drawn whole at every distance");
        return;
    }
    const IslandData& d = m_data;
    // The sphere distances are measured to: the circle round the land (every sample above the sea).
    const float cell = d.size.x / float(d.resolution - 1);
    auto land = [&](int x, int z) { return d.heights[size_t(z) * d.resolution + x] * d.size.y > d.seaLevel; };
    // The bounds start inside out, so the first land sample replaces them. If they are still
    // inside out after the scan there is no land, and the centre falls back to the middle of the
    // grid with radius 0.
    float minX = d.size.x, minZ = d.size.z, maxX = 0, maxZ = 0;
    for (int z = 0; z < d.resolution; ++z)
        for (int x = 0; x < d.resolution; ++x)
            if (land(x, z)) {
                minX = std::min(minX, x * cell), maxX = std::max(maxX, x * cell);
                minZ = std::min(minZ, z * cell), maxZ = std::max(maxZ, z * cell);
            }
    if (maxX < minX) minX = maxX = d.size.x * 0.5f, minZ = maxZ = d.size.z * 0.5f;
    const float cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;
    // Measured to the farthest land sample rather than the corner of the bounds: a round island
    // 200 m across gets 100, not 141.
    float radius = 0;
    for (int z = 0; z < d.resolution; ++z)
        for (int x = 0; x < d.resolution; ++x)
            if (land(x, z)) radius = std::max(radius, std::hypot(x * cell - cx, z * cell - cz));
    GameObject* silhouette = GameObject::Create(kSilhouetteName, transform());
    silhouette->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::AssetDatabase::Load<engine::Mesh>(silhouetteMesh));
    silhouette->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Look("Silhouette", Color::white()));
    // The group sits on this object and not on a child, so Clear doesn't remove it and a rebuild
    // finds it again.
    auto* lod = gameObject()->GetComponent<engine::LODGroup>();
    if (!lod) lod = gameObject()->AddComponent<engine::LODGroup>();
    lod->localReferencePoint = {cx, d.seaLevel, cz};
    // Distance counts from this sphere, not from its centre: with a radius of 100 and a silhouette
    // distance of 300 the change comes 400 m from the centre.
    lod->size = radius;
    lod->lodDistances = {silhouetteDistance, 0};
    // Level 0 holds the ground and props, level 1 the silhouette. The sea is given to neither, so
    // the change doesn't affect it.
    lod->AddRenderers(0, transform()->Find(kGroundName)->gameObject());
    lod->AddRenderers(0, props);
    lod->AddRenderers(1, silhouette);
}

// Builds one prop by its kind. Palm, hut and wreck put their scale on a root object, so their
// parts and boxes are written in unscaled measures. The kinds handled here ignore `size`;
// BuildStructure receives the whole prop and can read it.
void IslandTerrain::BuildProp(const IslandProp& p, GameObject* parent) {
    const float s = p.scale;
    engine::Transform* root = parent->transform();
    if (p.kind == "palm") {
        GameObject* palm = GameObject::Create("Palm", root);
        palm->SetLayer(LayerOf("Vegetation"));
        palm->transform()->SetLocalPosition(p.position);
        palm->transform()->SetLocalEulerAngles({0, p.yaw, 0});
        palm->transform()->SetLocalScale({s, s, s});
        // The trunk leans a little; the crown sits on its top.
        Shape("Trunk", engine::PrimitiveType::Cylinder, palm->transform(), {0.35f, 2.5f, 0}, {0, 0, -8},
              {0.32f, 2.5f, 0.32f}, Look("PalmTrunk", Color::FromBytes(122, 92, 60)));
        // Five fronds 72 degrees apart ring the trunk's top, which the lean moves to x = 0.35 +
        // 2.5 sin 8, about 0.7. The angle that places a frond also turns it, so its long axis
        // points outward: at 72 degrees it sits at x 1.84, z 0.37.
        for (int i = 0; i < 5; ++i) {
            const float a = float(i) * 72.0f;
            Shape("Frond", engine::PrimitiveType::Sphere, 6, palm->transform(),
                  {0.7f + 1.2f * std::sin(a * engine::Mathf::Deg2Rad), 4.9f, 1.2f * std::cos(a * engine::Mathf::Deg2Rad)},
                  {12, a, 0}, {1.0f, 0.18f, 2.8f}, Look("PalmLeaves", Color::FromBytes(58, 128, 52)));
        }
        // The box stays upright and doesn't follow the lean: it covers x 0.1 to 0.6 over a height
        // of 5.
        island::AddBoxCollider(palm, {0.35f, 2.5f, 0}, {0.5f, 5.0f, 0.5f});
    } else if (p.kind == "rock") {
        // A boulder half sunk into the ground; its collider is its own mesh.
        // Eight segments: fewer triangles and a more broken outline than the round primitive.
        GameObject* rock = Shape("Rock", engine::PrimitiveType::Sphere, 8, root, p.position, {0, p.yaw, 0},
                                 {2.4f * s, 2.8f * s, 2.0f * s}, Look("Rock", Color::FromBytes(118, 112, 106)));
        rock->SetLayer(LayerOf("Props"));
        auto mesh = engine::Primitives::Get(engine::PrimitiveType::Sphere);
        island::AddMeshCollider(rock, mesh->vertices, mesh->triangles);
    } else if (p.kind == "hut") {
        GameObject* hut = GameObject::Create("Hut", root);
        hut->SetLayer(LayerOf("Props"));
        hut->transform()->SetLocalPosition(p.position);
        hut->transform()->SetLocalEulerAngles({0, p.yaw, 0});
        hut->transform()->SetLocalScale({s, s, s});
        // A wall 2.4 high centred at 1.2 stands with its foot at 0, so the prop's position is the
        // floor.
        Shape("Walls", engine::PrimitiveType::Cube, hut->transform(), {0, 1.2f, 0}, {0, 0, 0}, {4, 2.4f, 4},
              Look("HutWood", Color::FromBytes(150, 108, 66)));
        Shape("Roof", engine::PrimitiveType::Cone, hut->transform(), {0, 3.3f, 0}, {0, 45, 0}, {6.4f, 1.8f, 6.4f},
              Look("Thatch", Color::FromBytes(196, 168, 96)));
        // The wall's face is at z = 2; centring the door at 2.01 makes it stand out slightly, so
        // the two surfaces don't coincide and flicker.
        Shape("Door", engine::PrimitiveType::Cube, hut->transform(), {0, 0.8f, 2.01f}, {0, 0, 0}, {1, 1.6f, 0.05f},
              Look("Shade", Color::FromBytes(52, 38, 28)));
        island::AddBoxCollider(hut, {0, 1.2f, 0}, {4, 2.4f, 4});
    } else if (p.kind == "wreck") {
        GameObject* wreck = GameObject::Create("Wreck", root);
        wreck->SetLayer(LayerOf("Landmarks"));
        wreck->transform()->SetLocalPosition(p.position);
        // The 12 degree roll is on the root, so the hull, mast, sail and box collider tilt
        // together.
        wreck->transform()->SetLocalEulerAngles({0, p.yaw, 12});
        wreck->transform()->SetLocalScale({s, s, s});
        Shape("Hull", engine::PrimitiveType::Cube, wreck->transform(), {0, 1.2f, 0}, {0, 0, 0}, {4.2f, 2.6f, 15},
              Look("WreckHull", Color::FromBytes(92, 64, 44)));
        Shape("Bow", engine::PrimitiveType::Cone, wreck->transform(), {0, 1.2f, 9.0f}, {90, 0, 0}, {4.2f, 3, 2.6f},
              Look("WreckHull", Color::FromBytes(92, 64, 44)));
        Shape("Mast", engine::PrimitiveType::Cylinder, wreck->transform(), {0, 5.5f, -1}, {0, 0, 18}, {0.35f, 4.5f, 0.35f},
              Look("PalmTrunk", Color::FromBytes(122, 92, 60)));
        Shape("Sail", engine::PrimitiveType::Cube, wreck->transform(), {1.4f, 7.0f, -1}, {0, 0, 18}, {3.0f, 2.2f, 0.05f},
              Look("Sail", Color::FromBytes(222, 214, 190)));
        island::AddBoxCollider(wreck, {0, 1.2f, 0}, {4.2f, 2.6f, 15});
    } else if (p.kind == "crate") {
        // A cube's origin is its centre, so it is raised by half its edge to rest on the given
        // position: a scale of 2 lifts it by 1.
        GameObject* crate = Shape("Crate", engine::PrimitiveType::Cube, root, p.position + Vector3(0, 0.5f * s, 0),
                                  {0, p.yaw, 0}, {s, s, s}, Look("Crate", Color::FromBytes(176, 132, 78)));
        crate->SetLayer(LayerOf("Props"));
        // A unit box, because the crate object itself carries the scale.
        island::AddBoxCollider(crate, {0, 0, 0}, {1, 1, 1});
    } else if (!island::BuildStructure(p, root)) {
        // Reached when BuildStructure declines the kind as well. Only this prop is lost; the loop
        // in Build goes on with the next.
        engine::Debug::LogWarning("Terrain '", m_data.name, "': unknown prop kind '", p.kind, "' skipped");
    }
}

// Worked out on each call, so the marks follow the object when it moves. Before a build they are
// zero and give the object's own position.
Vector3 IslandTerrain::spawnPoint() const { return transform()->TransformPoint(m_data.spawn); }
Vector3 IslandTerrain::cliffTopPoint() const { return transform()->TransformPoint(m_data.cliffTop); }
Vector3 IslandTerrain::rockTopPoint() const { return transform()->TransformPoint(m_data.rockTop); }

void IslandTerrain::Reflect(engine::TypeBuilder<IslandTerrain>& t) {
    t.Field("terrainFile", &IslandTerrain::terrainFile);
    t.Field("seaSize", &IslandTerrain::seaSize);
    t.Field("groundTileCells", &IslandTerrain::groundTileCells);
    t.Field("silhouetteMesh", &IslandTerrain::silhouetteMesh);
    t.Field("silhouetteDistance", &IslandTerrain::silhouetteDistance);
    // The cast picks the overload without arguments, as the bare name would be ambiguous.
    t.Operation("Build", static_cast<bool (IslandTerrain::*)()>(&IslandTerrain::Build));
    // The marks come from the terrain file, so the setters of these three properties drop what
    // they are given.
    t.Property<Vector3>("spawnPoint", [](const IslandTerrain& i) { return i.spawnPoint(); }, [](IslandTerrain&, const Vector3&) {});
    t.Property<Vector3>("cliffTopPoint", [](const IslandTerrain& i) { return i.cliffTopPoint(); },
                        [](IslandTerrain&, const Vector3&) {});
    t.Property<Vector3>("rockTopPoint", [](const IslandTerrain& i) { return i.rockTopPoint(); },
                        [](IslandTerrain&, const Vector3&) {});
}

}  // namespace saltmarrow
