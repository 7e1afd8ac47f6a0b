/*
 * Picks a random opaque colour and applies it to this object's renderer alone.
 */
#include "player/projectiles/ColorChanger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void ColorChanger::Start() {
    randomColor = engine::Random::ColorHSV(0, 1, 0, 1, 0, 1);
    randomColor.a = 1;
    // The colour is stored before this lookup, so randomColor is set even without a renderer.
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    engine::MaterialPropertyBlock block;
    // Reading the current block first keeps its other overrides when it is written back.
    renderer->GetPropertyBlock(block);
    block.SetColor("_Color", randomColor);
    renderer->SetPropertyBlock(block);
}

void ColorChanger::Reflect(engine::TypeBuilder<ColorChanger>& t) { t.Field("randomColor", &ColorChanger::randomColor); }

}  // namespace saltmarrow
