#pragma once
// A directional light (the sun): it shines along its object's forward (+Z).
// The first enabled one lights the scene; ambient light and fog are in RenderSettings.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <typename T> class TypeBuilder;

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;

    /// The light that shades the scene this frame (null = ambient only).
    static Light* sun();

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace engine
