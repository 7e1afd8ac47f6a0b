/*
 * Keeps the ambient and fog parameters as shared statics, which the scene renderer copies into its
 * lighting state each rendered frame, while FogFactor evaluates the fog ones on the CPU.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

namespace engine {

Color RenderSettings::ambientLight{0.35f, 0.38f, 0.45f, 1.0f};
bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = FogMode::Linear;
Color RenderSettings::fogColor{0.6f, 0.7f, 0.8f, 1.0f};
float RenderSettings::fogStartDistance = 0.0f;
float RenderSettings::fogEndDistance = 300.0f;
float RenderSettings::fogDensity = 0.01f;

// Repeats the initial values above by hand, so a changed default must be edited in both places.
void RenderSettings::Reset() {
    ambientLight = {0.35f, 0.38f, 0.45f, 1.0f};
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = {0.6f, 0.7f, 0.8f, 1.0f};
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    fogDensity = 0.01f;
}

float RenderSettings::FogFactor(float d) {
    if (!fog) return 1.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            float range = fogEndDistance - fogStartDistance;
            // An empty or inverted range cannot be divided by, so fog becomes a hard step at the
            // end distance.
            if (range <= 0) return d >= fogEndDistance ? 0.0f : 1.0f;
            // With start 0 and end 300, d = 75 gives 225 / 300 = 0.75.
            return Mathf::Clamp01((fogEndDistance - d) / range);
        }
        case FogMode::Exponential: return Mathf::Clamp01(std::exp(-fogDensity * d));
        case FogMode::ExponentialSquared: {
            float x = fogDensity * d;
            return Mathf::Clamp01(std::exp(-x * x));
        }
    }
    return 1.0f;
}

}  // namespace engine
