#include "player/TouchControlsVisibility.h"

#include "player/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void TouchControlsVisibility::Start() { Apply(); }

// A touch screen may come into use while playing.
void TouchControlsVisibility::Update() { Apply(); }

void TouchControlsVisibility::Apply() {
    const int show = PlayerInput::UsesTouchControls() ? 1 : 0;
    if (show == m_shown) return;
    m_shown = show;
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(show == 1);
}

void TouchControlsVisibility::Reflect(engine::TypeBuilder<TouchControlsVisibility>&) {}

}  // namespace saltmarrow
