#pragma once
// The camera of a flying object: on while enabled, with the cheapest culling table.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
class Camera;
}  // namespace engine

namespace saltmarrow {

class CameraPlane : public engine::Component {
public:
    engine::Ref<engine::Camera> cameraObject;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<CameraPlane>& t);
};

}  // namespace saltmarrow
