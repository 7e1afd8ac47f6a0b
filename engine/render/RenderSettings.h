#pragma once
// Scene-wide lighting look: ambient light and distance fog. The directional
// light itself is a Light component.
#include "engine/core/Math.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    static Color ambientLight;   // default (0.35, 0.38, 0.45)
    static bool fog;             // default false
    static FogMode fogMode;      // default Linear
    static Color fogColor;       // default (0.6, 0.7, 0.8)
    static float fogStartDistance;  // 0
    static float fogEndDistance;    // 300
    static float fogDensity;        // 0.01
    static void Reset();

    /// How much of the surface colour is left at `distance` (1 = no fog).
    static float FogFactor(float distance);
};

}  // namespace engine
