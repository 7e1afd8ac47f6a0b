#pragma once
// With banner_in_game on, moves four HUD rectangles to their alternative places
// (out of the banner's way) and shows the banner; hides it when disabled.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace saltmarrow {

class BannerInGameTest : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> DetonatorTimer, DetonatorTimerTarget;
    engine::Ref<engine::ui::RectTransform> Minimap, MinimapTarget;
    engine::Ref<engine::ui::RectTransform> WantedLevel, WantedLevelTarget;
    engine::Ref<engine::ui::RectTransform> InGameArmoryButton, InGameArmoryButtonTarget;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<BannerInGameTest>& t);
};

}  // namespace saltmarrow
