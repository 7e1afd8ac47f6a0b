/*
 * Builds an island from a seed in two stages: Generate fills a square grid of normalised heights
 * from hash noise, then places the props by asking HeightAt and Slope about that finished grid.
 * The order matters within the second stage too, since the wreck fixes the spawn point, and the
 * rock top and the camp are both measured from it. Randomness comes only from the seed, through
 * Hash for the terrain and Dice for the props. ToJson then packs the result for writing.
 */
#include "tools/islandgen/IslandGenerator.h"

#include <algorithm>
#include <cmath>

namespace islandgen {

namespace {
using engine::Mathf;
using engine::Vector3;

// Integer hash noise: stable across compilers and platforms, unlike std:: distributions.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so the overflow here is intended and gives the same
    // bits everywhere.
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps 24 bits, as many as a float holds exactly, and maps them to 0..1 with both ends included.
float Lattice(int x, int y, uint32_t seed) { return (Hash(uint32_t(x), uint32_t(y), seed) & 0xFFFFFF) / float(0xFFFFFF); }

float ValueNoise(float x, float y, uint32_t seed) {
    // floor, not a plain cast, so that -0.5 falls in cell -1 with a fraction of 0.5.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Smoothstep weights have zero slope at the lattice points, which hides the creases a linear
    // blend would show.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = Lattice(x0, y0, seed), b = Lattice(x0 + 1, y0, seed);
    float c = Lattice(x0, y0 + 1, seed), d = Lattice(x0 + 1, y0 + 1, seed);
    return Mathf::LerpUnclamped(Mathf::LerpUnclamped(a, b, sx), Mathf::LerpUnclamped(c, d, sx), sy);
}

// Sums octaves of half the strength and twice the frequency each, with a seed of their own so
// their lattices differ. Dividing by the total weight (0.875 for three octaves) keeps the result
// in 0..1. Needs at least one octave.
float Fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, freq = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x * freq, y * freq, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= 0.5f;
        freq *= 2.0f;
    }
    return sum / norm;
}

// A tiny deterministic generator for prop placement.
struct Dice {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Uses the high 24 bits, as the low bits of such a generator repeat after short cycles.
        // The result is at least 0 and below 1.
        return (state >> 8) / float(1 << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};
}  // namespace

// Blends the four samples around the point and scales to world height. Points outside the square
// take the height of the nearest edge.
float Island::HeightAt(float x, float z) const {
    int n = settings.resolution;
    float cell = settings.size / float(n - 1);
    float gx = Mathf::Clamp(x / cell, 0.0f, float(n - 1)), gz = Mathf::Clamp(z / cell, 0.0f, float(n - 1));
    // Stops at n - 2 so that x0 + 1 stays in the grid; on the far edge the fraction becomes 1
    // instead.
    int x0 = std::min(int(gx), n - 2), z0 = std::min(int(gz), n - 2);
    float fx = gx - x0, fz = gz - z0;
    auto h = [&](int ix, int iz) { return heights[size_t(iz) * size_t(n) + size_t(ix)]; };
    float v = Mathf::LerpUnclamped(Mathf::LerpUnclamped(h(x0, z0), h(x0 + 1, z0), fx),
                                   Mathf::LerpUnclamped(h(x0, z0 + 1), h(x0 + 1, z0 + 1), fx), fz);
    return v * settings.maxHeight;
}

// Takes the height difference across one cell to either side. A rise of 1 m per metre gives 45
// degrees.
float Island::Slope(float x, float z) const {
    float e = settings.size / float(settings.resolution - 1);
    float dx = (HeightAt(x + e, z) - HeightAt(x - e, z)) / (2 * e);
    float dz = (HeightAt(x, z + e) - HeightAt(x, z - e)) / (2 * e);
    return std::atan(std::sqrt(dx * dx + dz * dz)) * Mathf::Rad2Deg;
}

Island Generate(const IslandSettings& s) {
    Island island;
    island.settings = s;
    int n = std::max(17, s.resolution);
    // The raised resolution is stored back because HeightAt indexes the grid with it.
    island.settings.resolution = n;
    island.heights.assign(size_t(n) * size_t(n), 0.0f);
    // Sea level in the grid's 0..1 scale: 4 / 40 = 0.1 with the defaults.
    float sea = s.seaLevel / s.maxHeight;
    // The ridge runs along the north-east side; the wreck lies on the south-west beach.
    float ridgeAngle = 0.8f + 0.3f * (Hash(7, 7, s.seed) & 0xFF) / 255.0f;
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            float u = ix / float(n - 1) * 2 - 1, v = iz / float(n - 1) * 2 - 1;  // -1..1
            float r = std::sqrt(u * u + v * v);
            float angle = std::atan2(v, u);
            // Noise is read along a circle rather than by angle, so the coast has no seam where
            // atan2 jumps from pi to -pi. The wobble keeps the radius within 0.70..0.86.
            float coastWobble = 0.08f * (Fbm(std::cos(angle) * 2 + 5, std::sin(angle) * 2 + 5, s.seed, 3) - 0.5f) * 2;
            float radius = 0.78f + coastWobble;
            // Island body: high inside the coast, falling into the sea outside it.
            float body = Mathf::Clamp01((radius - r) / 0.18f);
            body = body * body * (3 - 2 * body);
            float hills = Fbm(u * 3 + 11, v * 3 + 11, s.seed, 5);
            // With the defaults, full body gives 0.13 + 0.22 * hills, that is 5.2 m plus up to 8.8
            // m, against water at 4 m.
            float h = sea * 0.4f + body * (sea * 0.9f + 0.22f * hills);
            // Beach: a gentle band just above the water.
            float beach = Mathf::Clamp01((radius - r) / 0.08f);
            // The beach profile climbs from 2 m to 4.6 m with the defaults, then gives way to the
            // inland height between 0.06 and 0.18 inside the coast.
            h = Mathf::LerpUnclamped(sea * 0.5f + (sea * 1.15f - sea * 0.5f) * beach, h, Mathf::Clamp01((radius - r - 0.06f) / 0.12f));
            // Cliff ridge: terraced and steep on one side of the island.
            float toward = std::cos(angle - ridgeAngle);
            if (toward > 0.2f && r < radius - 0.05f) {
                // Three ramps multiplied: direction, distance from the centre and distance from
                // the coast. The last closes over only 0.04, which makes the seaward face steep.
                float ridge = Mathf::Clamp01((toward - 0.2f) / 0.5f) * Mathf::Clamp01((r - 0.25f) / 0.2f) *
                              Mathf::Clamp01((radius - 0.05f - r) / 0.04f);
                // Rounds down to quarters, then mixes with the smooth ridge: 0.6 becomes 0.5, the
                // mix 0.54, and the added height 0.297, about 11.9 m at a maxHeight of 40.
                float terrace = std::floor(ridge * 4.0f) / 4.0f;
                h += 0.55f * Mathf::LerpUnclamped(ridge, terrace, 0.6f);
            }
            if (r > radius + 0.15f) h = sea * 0.2f;  // open sea floor
            island.heights[size_t(iz) * size_t(n) + size_t(ix)] = Mathf::Clamp01(h);
        }
    }

    // Props share this one stream, so an extra draw anywhere shifts what is placed after it.
    Dice dice{s.seed * 9781u + 17u};
    auto onLand = [&](float x, float z, float minH, float maxH, float maxSlope) {
        float h = island.HeightAt(x, z);
        return h > minH && h < maxH && island.Slope(x, z) < maxSlope;
    };
    float half = s.size / 2;
    // Wreck on the beach facing away from the ridge.
    float wreckAngle = ridgeAngle + Mathf::PI;
    // Walks in from the sea and takes the first spot that is dry and flatter than 12 degrees. If
    // none is found there is no wreck, and spawn keeps its initial zero.
    for (float rr = 0.9f; rr > 0.3f; rr -= 0.01f) {
        float x = half + std::cos(wreckAngle) * rr * half, z = half + std::sin(wreckAngle) * rr * half;
        float h = island.HeightAt(x, z);
        if (h > s.seaLevel + 0.3f && island.Slope(x, z) < 12) {
            island.props.push_back({"wreck", {x, h - 0.5f, z}, wreckAngle * Mathf::Rad2Deg + 70, 1});
            // The spawn lies 12 m further inland along the same line.
            float sx = x - std::cos(wreckAngle) * 12, sz = z - std::sin(wreckAngle) * 12;
            island.spawn = {sx, island.HeightAt(sx, sz) + 0.1f, sz};
            break;
        }
    }
    // i counts palms placed and tries counts attempts, so the cap ends the loop even when little
    // ground fits; there may then be fewer palms than asked for.
    for (int i = 0, tries = 0; i < s.palms && tries < 4000; ++tries) {
        float x = dice.Range(0, s.size), z = dice.Range(0, s.size);
        if (!onLand(x, z, s.seaLevel + 0.5f, s.seaLevel + 6, 20)) continue;
        // A braced list is evaluated left to right, which fixes the order of the two draws.
        island.props.push_back({"palm", {x, island.HeightAt(x, z), z}, dice.Range(0, 360), dice.Range(0.8f, 1.3f)});
        ++i;
    }
    float nearestRock = 1e9f;
    for (int i = 0, tries = 0; i < s.rocks && tries < 4000; ++tries) {
        float x = dice.Range(0, s.size), z = dice.Range(0, s.size);
        if (!onLand(x, z, s.seaLevel + 0.2f, s.maxHeight, 35)) continue;
        float scale = dice.Range(0.8f, 2.6f);
        Vector3 p{x, island.HeightAt(x, z), z};
        island.props.push_back({"rock", p, dice.Range(0, 360), scale});
        float d = engine::Vec3::Distance(p, island.spawn);
        // Rocks within 8 m of the spawn are placed but do not count for rockTop.
        if (d > 8 && d < nearestRock) {
            nearestRock = d;
            island.rockTop = p + Vector3(0, scale * 1.4f, 0);
        }
        ++i;
    }
    // Huts in a clearing inland from the wreck: the castaway camp.
    Vector3 camp = island.spawn + (Vector3(half, 0, half) - island.spawn) * 0.35f;
    // Spaces the huts evenly on a 10 m circle around the camp; four stand at 0, 90, 180 and 270
    // degrees. Only the camp's x and z are used, and heights are looked up afresh.
    for (int i = 0; i < s.huts; ++i) {
        float a = i * 2 * Mathf::PI / float(std::max(1, s.huts));
        float x = camp.x + std::cos(a) * 10, z = camp.z + std::sin(a) * 10;
        island.props.push_back({"hut", {x, island.HeightAt(x, z), z}, a * Mathf::Rad2Deg + 180, 1});
    }
    island.props.push_back({"crate", {camp.x, island.HeightAt(camp.x, camp.z), camp.z}, 15, 1});
    // Starting below 0 lets the first sample win; on a tie the earlier one stays.
    float best = -1;
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix)
            if (island.heights[size_t(iz) * size_t(n) + size_t(ix)] > best) {
                best = island.heights[size_t(iz) * size_t(n) + size_t(ix)];
                float cell = s.size / float(n - 1);
                island.cliffTop = {ix * cell, best * s.maxHeight, iz * cell};
            }
    return island;
}

nlohmann::json ToJson(const Island& island) {
    const auto& s = island.settings;
    nlohmann::json j;
    j["name"] = s.name;
    j["seed"] = s.seed;
    // The middle value is the height a full sample stands for.
    j["size"] = {s.size, s.maxHeight, s.size};
    j["resolution"] = s.resolution;
    j["seaLevel"] = s.seaLevel;
    std::vector<int> h;
    h.reserve(island.heights.size());
    // 1.0 becomes 65535, so one step is about 0.6 mm at a maxHeight of 40.
    for (float v : island.heights) h.push_back(int(std::lround(engine::Mathf::Clamp01(v) * 65535.0f)));
    j["heights"] = h;
    auto vec = [](const engine::Vector3& v) { return nlohmann::json{v.x, v.y, v.z}; };
    j["spawn"] = vec(island.spawn);
    j["cliffTop"] = vec(island.cliffTop);
    j["rockTop"] = vec(island.rockTop);
    // Made an array up front so that an island without props writes [] and not null.
    nlohmann::json props = nlohmann::json::array();
    for (const auto& p : island.props)
        props.push_back({{"kind", p.kind}, {"position", vec(p.position)}, {"yaw", p.yaw}, {"scale", p.scale}});
    j["props"] = props;
    return j;
}

}  // namespace islandgen
