#pragma once
// Shows the on-screen stick and buttons below this object only when the touch
// controls are in use (phones, --touch); keyboard, mouse and gamepad players
// get a clear view.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class TouchControlsVisibility : public engine::Component {
public:
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<TouchControlsVisibility>& t);

private:
    void Apply();
    int m_shown = -1;
};

}  // namespace saltmarrow
