/*
 * Hides the listed screens before showing the target, and passes over the target if it is listed
 * too, so it is not switched off and on again.
 */
#include "game/menus/PanelSwitch.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void PanelSwitch::Switch() {
    for (const auto& h : hide)
        if (engine::GameObject* go = h.get(); go && go != show.get()) go->SetActive(false);
    if (engine::GameObject* go = show.get()) go->SetActive(true);
}

void PanelSwitch::Reflect(engine::TypeBuilder<PanelSwitch>& t) {
    t.Field("show", &PanelSwitch::show);
    t.Field("hide", &PanelSwitch::hide);
    t.Operation("Switch", &PanelSwitch::Switch);
}

}  // namespace saltmarrow
