#pragma once
// Moves between the screens of a menu: Switch hides the screens listed in `hide`
// and shows `show` (the options screen's "Audio" button, its "Back" button...).
// Buttons call it through their scene wiring.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class PanelSwitch : public engine::Component {
public:
    engine::Ref<engine::GameObject> show;
    std::vector<engine::Ref<engine::GameObject>> hide;

    void Switch();
    static void Reflect(engine::TypeBuilder<PanelSwitch>& t);
};

}  // namespace saltmarrow
