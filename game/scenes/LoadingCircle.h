#pragma once
// The spinner of a loading screen: turns its rectangle about z every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class RectTransform;
}

namespace saltmarrow {

class LoadingCircle : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> rectComponent;
    float rotateSpeed = 200;

    void Update() override;
    static void Reflect(engine::TypeBuilder<LoadingCircle>& t);
};

}  // namespace saltmarrow
