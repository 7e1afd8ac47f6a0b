#pragma once
// Seeded pseudo-random numbers for game code (one process-wide generator).
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    /// Uniform in [min, max].
    static float Range(float min, float max);
    /// Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    static float value();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
    static Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                          float valueMin = 0, float valueMax = 1);
};

/// Colour from hue, saturation and value in [0, 1].
Color HSVToRGB(float h, float s, float v);

}  // namespace engine
