#include "player/TouchControlsVisibility.h"

#include "player/CanvasControllerLink.h"
#include "player/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace saltmarrow {

void TouchControlsVisibility::Start() { Apply(); }

// A touch screen may come into use while playing, and the HUD goes and comes with the panels.
void TouchControlsVisibility::Update() { Apply(); }

// Without touch the controls stay hidden whatever else shows one (the HUD controller shows
// the player's fighting buttons whenever the player is enabled); with touch they are shown
// once as it comes into use, and from then on the HUD controller decides which show.
void TouchControlsVisibility::Apply() {
    engine::Transform* t = transform();
    if (!PlayerInput::UsesTouchControls()) {
        m_shown = 0;
        for (int i = 0; i < t->childCount(); ++i)
            if (engine::GameObject* control = t->GetChild(i)->gameObject(); control->activeSelf()) control->SetActive(false);
        return;
    }
    FollowHud();
    if (m_shown == 1) return;
    m_shown = 1;
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(true);
}

void TouchControlsVisibility::FollowHud() {
    const CanvasControllerLink* hud = CanvasControllerLink::current.get();
    const bool shown = !hud || hud->hudShown();
    auto* group = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    if (!group) {
        if (shown) return;
        group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    }
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void TouchControlsVisibility::Reflect(engine::TypeBuilder<TouchControlsVisibility>&) {}

}  // namespace saltmarrow
