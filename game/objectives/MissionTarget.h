#pragma once
// The objective HUD: what to do ("Target:", "Deliver:", "Steal:"), its picture
// and how many are left ("x8", then "x7" after a kill).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace saltmarrow {

class MissionTarget : public engine::Component {
public:
    static MissionTarget* instance() { return s_instance.get(); }

    engine::Ref<engine::ui::Text> targetText;
    engine::Ref<engine::ui::Image> targetImage;
    engine::Ref<engine::ui::Text> targetAmount;

    void EnablePanel();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<MissionTarget>& t);

private:
    static engine::Ref<MissionTarget> s_instance;
    void ShowElements(bool shown);
};

}  // namespace saltmarrow
