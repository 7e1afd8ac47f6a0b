#pragma once
// The splash: its progress bar fills over about a second, then the main menu
// loads. Its object ("Scene 0 Object") lives on for the whole process, which is
// how later scenes know the game started from the beginning.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class Image;
}

namespace saltmarrow {

class Scene0 : public engine::Component {
public:
    static constexpr const char* kMenuScene = "Menu";

    engine::Ref<engine::ui::Image> fillImage;

    void Start() override;
    static void Reflect(engine::TypeBuilder<Scene0>& t);

private:
    engine::Routine Fill();
};

}  // namespace saltmarrow
