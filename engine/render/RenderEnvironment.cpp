/*
 * Copies one component's ambient light and fog values into the shared RenderSettings, and
 * registers the same fields, plus Apply itself, by name for reflection.
 */
#include "engine/render/RenderEnvironment.h"

#include "engine/serialize/TypeRegistry.h"

namespace engine {

// The settings are static, so the last component applied wins, and later field edits need another
// call.
void RenderEnvironment::Apply() const {
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    // Only the copy is clamped; a negative fogDensity stays in the field.
    RenderSettings::fogDensity = std::max(0.0f, fogDensity);
}

void RenderEnvironment::Reflect(TypeBuilder<RenderEnvironment>& t) {
    t.Field("ambientLight", &RenderEnvironment::ambientLight);
    t.Field("fog", &RenderEnvironment::fog);
    t.Field("fogMode", &RenderEnvironment::fogMode);
    t.Field("fogColor", &RenderEnvironment::fogColor);
    t.Field("fogStartDistance", &RenderEnvironment::fogStartDistance);
    t.Field("fogEndDistance", &RenderEnvironment::fogEndDistance);
    t.Field("fogDensity", &RenderEnvironment::fogDensity);
    t.Operation("Apply", &RenderEnvironment::Apply);
}

}  // namespace engine
