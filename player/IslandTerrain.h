#pragma once
// Builds an island from a terrain file (written by tools/islandgen): the ground
// as a height-field mesh with a terrain collider, the props (palms, rocks, huts,
// crates, the wreck) from primitive shapes with colliders, and the sea as a wide
// opaque plane at sea level. The grid starts at this object's position and
// spreads along +X and +Z.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class GameObject;
}  // namespace engine

namespace saltmarrow {

struct IslandProp {
    std::string kind;
    engine::Vector3 position{0, 0, 0};
    float yaw = 0;
    float scale = 1;
    /// Width, height and length of a structure (walls, docks, buildings); zero: the kind's own size.
    engine::Vector3 size{0, 0, 0};
};

/// A terrain file's contents after checking.
struct IslandData {
    std::string name;
    engine::Vector3 size{0, 0, 0};  // x, max height, z
    int resolution = 0;
    float seaLevel = 0;
    std::vector<float> heights;  // 0..1, row-major, rows along z
    engine::Vector3 spawn{0, 0, 0}, cliffTop{0, 0, 0}, rockTop{0, 0, 0};
    std::vector<IslandProp> props;

    /// Reads a terrain document; false with `error` naming the problem (nothing half-read is used).
    static bool FromJson(const nlohmann::json& doc, IslandData& out, std::string& error);
};

class IslandTerrain : public engine::Component {
public:
    /// Asset path of the terrain file ("Terrain/WreckIsle.terrain.json").
    std::string terrainFile;
    /// Side of the sea plane around the island; 0: no plane (another island's sea covers this one).
    float seaSize = 2000;
    /// Cells per side of each ground tile (tiles are culled one by one; 0: the ground is one mesh).
    int groundTileCells = 32;
    /// Mesh asset drawn instead of the ground and props beyond `silhouetteDistance` metres from
    /// the island's land (written by tools/worldgen); empty: the island is always drawn whole.
    std::string silhouetteMesh;
    float silhouetteDistance = 300;

    /// Loads `terrainFile` and builds the island under this object (again, when called twice).
    bool Build();
    bool Build(const IslandData& data);
    bool built() const { return m_built; }
    const IslandData& data() const { return m_data; }
    /// World positions of the file's marks.
    engine::Vector3 spawnPoint() const;
    engine::Vector3 cliffTopPoint() const;
    engine::Vector3 rockTopPoint() const;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<IslandTerrain>& t);

private:
    void Clear();
    void BuildGround();
    void BuildSea();
    void BuildSilhouette(engine::GameObject* props);
    void BuildProp(const IslandProp& prop, engine::GameObject* parent);

    IslandData m_data;
    bool m_built = false;
};

}  // namespace saltmarrow
