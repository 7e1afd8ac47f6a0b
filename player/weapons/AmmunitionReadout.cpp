#include "player/weapons/AmmunitionReadout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace saltmarrow {

void AmmunitionReadout::Start() { Apply(); }

// After the HUD controller and the player controller have had their say this frame.
void AmmunitionReadout::LateUpdate() { Apply(); }

void AmmunitionReadout::Apply() {
    engine::Transform* t = transform();
    const engine::GameObject* button = bombButton.empty() ? nullptr : engine::GameObject::Find(bombButton);
    const bool bombsShown = button && button->activeInHierarchy();
    bool anythingShown = false;
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* counter = t->GetChild(i)->gameObject();
        if (counter->name() == bombCount && counter->activeSelf() != bombsShown) counter->SetActive(bombsShown);
        const engine::ui::Text* text = counter->GetComponent<engine::ui::Text>();
        anythingShown |= counter->activeSelf() && text && !text->text.empty();
    }
    if (engine::ui::Image* backdrop = GetComponent<engine::ui::Image>(); backdrop && backdrop->enabled() != anythingShown)
        backdrop->SetEnabled(anythingShown);
}

void AmmunitionReadout::Reflect(engine::TypeBuilder<AmmunitionReadout>& t) {
    t.Field("bombButton", &AmmunitionReadout::bombButton);
    t.Field("bombCount", &AmmunitionReadout::bombCount);
}

}  // namespace saltmarrow
