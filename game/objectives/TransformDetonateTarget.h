#pragma once
// A HUD element that slides in from the left after a second (the "blow it up"
// hint of a detonation mission), placed for the screen's size.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class RectTransform;
}

namespace saltmarrow {

class TransformDetonateTarget : public engine::Component {
public:
    static constexpr float defW = 1920;
    static constexpr float defH = 1080;

    float width = 0;
    float height = 0;

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<TransformDetonateTarget>& t);

private:
    engine::Routine SlideIn();
    engine::Ref<engine::ui::RectTransform> m_rect;
};

}  // namespace saltmarrow
