#pragma once
// Deterministic island terrain: a height field with a sandy shore ring, a grassy
// interior, a cliff ridge on the windward side, and the props that dress it
// (rocks, palms, huts, a shipwreck on the beach). The same seed gives the same island.
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace islandgen {

struct IslandSettings {
    std::string name = "WreckIsle";
    uint32_t seed = 1;
    float size = 300.0f;        // square side in metres
    float maxHeight = 40.0f;    // height of a sample of 1.0
    int resolution = 129;       // samples per side
    float seaLevel = 4.0f;      // world height of the water surface
    int palms = 60, rocks = 40, huts = 4;
};

struct Prop {
    std::string kind;  // "palm", "rock", "hut", "wreck", "crate"
    engine::Vector3 position;
    float yaw = 0;     // degrees
    float scale = 1;
};

struct Island {
    IslandSettings settings;
    std::vector<float> heights;  // row-major, 0..1, resolution x resolution, rows along z
    std::vector<Prop> props;
    engine::Vector3 spawn{0.0f};       // a flat beach spot next to the wreck
    engine::Vector3 cliffTop{0.0f};    // highest point of the ridge
    engine::Vector3 rockTop{0.0f};     // top of the rock nearest the spawn

    /// World height at a point of the island's square (origin at its corner).
    float HeightAt(float x, float z) const;
    float Slope(float x, float z) const;  // degrees
};

Island Generate(const IslandSettings& settings);

/// The terrain file the game loads: settings, heights as 16-bit integers, props.
nlohmann::json ToJson(const Island& island);

}  // namespace islandgen
