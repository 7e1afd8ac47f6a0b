#pragma once
// The standard character rig: fifteen bones from the hips down and up, with
// hand sockets for weapons. Bone paths are relative to the character's root,
// where the animator sits.
#include <array>
#include <string>

namespace animgen {

struct Bone {
    const char* name;
    const char* path;
    float x, y, z;  // rest position in the parent bone
};

inline constexpr float kHipsHeight = 1.0f;

inline const std::array<Bone, 15>& Bones() {
    static const std::array<Bone, 15> bones{{
        {"Hips", "Hips", 0, kHipsHeight, 0},
        {"Spine", "Hips/Spine", 0, 0.1f, 0},
        {"Head", "Hips/Spine/Head", 0, 0.62f, 0},
        {"LeftUpperArm", "Hips/Spine/LeftUpperArm", -0.24f, 0.52f, 0},
        {"LeftForearm", "Hips/Spine/LeftUpperArm/LeftForearm", 0, -0.3f, 0},
        {"LeftHand", "Hips/Spine/LeftUpperArm/LeftForearm/LeftHand", 0, -0.27f, 0},
        {"RightUpperArm", "Hips/Spine/RightUpperArm", 0.24f, 0.52f, 0},
        {"RightForearm", "Hips/Spine/RightUpperArm/RightForearm", 0, -0.3f, 0},
        {"RightHand", "Hips/Spine/RightUpperArm/RightForearm/RightHand", 0, -0.27f, 0},
        {"LeftUpperLeg", "Hips/LeftUpperLeg", -0.11f, -0.04f, 0},
        {"LeftLowerLeg", "Hips/LeftUpperLeg/LeftLowerLeg", 0, -0.45f, 0},
        {"LeftFoot", "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", 0, -0.43f, 0},
        {"RightUpperLeg", "Hips/RightUpperLeg", 0.11f, -0.04f, 0},
        {"RightLowerLeg", "Hips/RightUpperLeg/RightLowerLeg", 0, -0.45f, 0},
        {"RightFoot", "Hips/RightUpperLeg/RightLowerLeg/RightFoot", 0, -0.43f, 0},
    }};
    return bones;
}

inline const char* PathOf(const std::string& bone) {
    for (const Bone& b : Bones())
        if (bone == b.name) return b.path;
    return nullptr;
}

}  // namespace animgen
