#pragma once
// The top-down minimap camera: 200 above the player, looking straight down and
// turning with the view. The minimap picture is shown while it is enabled.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class MinimapCamera : public engine::Component {
public:
    static constexpr float kHeight = 200.0f;

    engine::Ref<engine::GameObject> minimap;
    engine::Ref<engine::GameObject> playerCameraHolder;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<MinimapCamera>& t);
};

}  // namespace saltmarrow
