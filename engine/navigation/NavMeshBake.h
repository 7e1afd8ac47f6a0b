#pragma once
// A baked navmesh: the Detour tiles of one build, each with a fingerprint of
// the triangles it was built from, so a later build reuses every tile whose
// input is unchanged and rebuilds only the rest.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class NavMeshBake {
public:
    struct Tile {
        uint64_t fingerprint = 0;
        std::vector<unsigned char> data;  // empty: the tile has no walkable surface
    };

    /// Settings and tile grid of the build; a bake for another grid reuses nothing.
    uint64_t gridKey = 0;
    std::map<std::pair<int, int>, Tile> tiles;  // by (x, z)

    /// Same bake, same bytes (tiles in (x, z) order, no time stamps).
    std::vector<unsigned char> Serialize() const;
    /// Parses `bytes`; on failure returns false and says why (the bake is left empty).
    bool Parse(const std::vector<unsigned char>& bytes, std::string* error);
    /// The tile at (x, z) when its fingerprint matches, else null.
    const Tile* Find(int x, int z, uint64_t fingerprint) const;

    static bool ReadFile(const std::string& path, NavMeshBake& out, std::string* error);
    static bool WriteFile(const std::string& path, const NavMeshBake& bake, std::string* error);
};

}  // namespace engine
