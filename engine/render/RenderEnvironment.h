#pragma once
// Scene component that sets the scene-wide look (ambient light and fog) when it
// becomes enabled, so scene files can carry them like any other component.
#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"
#include "engine/serialize/EnumNames.h"

ENGINE_ENUM_NAMES(engine::FogMode, {engine::FogMode::Linear, "Linear"}, {engine::FogMode::Exponential, "Exponential"},
                  {engine::FogMode::ExponentialSquared, "ExponentialSquared"})

namespace engine {

template <typename T> class TypeBuilder;

class RenderEnvironment : public Component {
public:
    Color ambientLight{0.35f, 0.38f, 0.45f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    float fogDensity = 0.01f;

    void Apply() const;
    void OnEnable() override { Apply(); }
    static void Reflect(TypeBuilder<RenderEnvironment>& t);
};

}  // namespace engine
