/*
 * Registers lights while they are enabled and takes the first one in the registry as the sun.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderRegistry.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

Light* Light::sun() {
    const auto& l = RenderRegistry::lights();
    return l.empty() ? nullptr : l.front();
}

// Also removed here, so the registry keeps no pointer to a destroyed light if OnDisable did not
// run.
Light::~Light() { RenderRegistry::Remove(this); }
void Light::OnEnable() { RenderRegistry::Add(this); }
void Light::OnDisable() { RenderRegistry::Remove(this); }

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
}

}  // namespace engine
