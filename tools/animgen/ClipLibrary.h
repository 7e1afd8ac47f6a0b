#pragma once
// The standard clips, each a pose function of its phase (0..1) sampled into
// keyframes, plus its parameter curves and events.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace animgen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

/// Euler angles in degrees per bone name, and the hips' local position.
struct Pose {
    std::map<std::string, Vec3> euler;
    Vec3 hips{0, 1.0f, 0};
};

struct ClipEvent {
    float phase;
    std::string function;
    nlohmann::json argument;  // {"int": 1}, {"string": "x"}, or empty
};

struct ClipDefinition {
    std::string name;
    float length = 1;
    bool loop = false;
    int keys = 8;  // samples per clip (plus the closing one)
    std::function<Pose(float)> pose;
    std::function<float(float)> footFall;  // drives "FootFall" when set
    std::vector<ClipEvent> events;
};

const std::vector<ClipDefinition>& StandardClips();
nlohmann::json BuildClip(const ClipDefinition& spec);

}  // namespace animgen
