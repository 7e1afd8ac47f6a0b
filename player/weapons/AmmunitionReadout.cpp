#include "player/weapons/AmmunitionReadout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

namespace saltmarrow {

namespace {
// Pins `rect` by its bottom-right corner to its parent's, `offset` in from it.
void PinBottomRight(engine::ui::RectTransform* rect, engine::Vector2 offset, engine::Vector2 size) {
    rect->anchorMin = rect->anchorMax = rect->pivot = {1, 0};
    rect->anchoredPosition = offset;
    rect->sizeDelta = size;
}
}  // namespace

void AmmunitionReadout::Start() { Apply(); }

// After the HUD controller and the player controller have had their say this frame.
void AmmunitionReadout::LateUpdate() { Apply(); }

void AmmunitionReadout::Apply() {
    engine::Transform* t = transform();
    const engine::GameObject* button = bombButton.empty() ? nullptr : engine::GameObject::Find(bombButton);
    const bool bombsShown = button && button->activeInHierarchy();
    std::vector<engine::ui::Text*> shown;  // top to bottom, as the counters are ordered
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* counter = t->GetChild(i)->gameObject();
        if (counter->name() == bombCount && counter->activeSelf() != bombsShown) counter->SetActive(bombsShown);
        engine::ui::Text* text = counter->GetComponent<engine::ui::Text>();
        if (counter->activeSelf() && text && !text->text.empty()) shown.push_back(text);
    }
    if (engine::ui::Image* backdrop = GetComponent<engine::ui::Image>(); backdrop && backdrop->enabled() != !shown.empty())
        backdrop->SetEnabled(!shown.empty());
    engine::ui::RectTransform* panel = engine::ui::RectTransform::Of(gameObject());
    if (!panel || shown.empty()) return;

    // One column as wide as the widest count (and no narrower than the tallest, so a
    // lone digit gets a square badge); each row as tall as its own text.
    float width = 0;
    for (engine::ui::Text* text : shown)
        width = std::max({width, text->PreferredAlong(0, 0), text->PreferredAlong(1, 1e6f)});
    float height = padding;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        engine::ui::RectTransform* row = engine::ui::RectTransform::Of((*it)->gameObject());
        if (!row) continue;
        const float rowHeight = (*it)->PreferredAlong(1, width);
        PinBottomRight(row, {-padding, height}, {width, rowHeight});
        height += rowHeight;
    }
    const engine::Vector2 corner = panel->anchoredPosition;
    PinBottomRight(panel, corner, {width + 2 * padding, height + padding});
}

void AmmunitionReadout::Reflect(engine::TypeBuilder<AmmunitionReadout>& t) {
    t.Field("bombButton", &AmmunitionReadout::bombButton);
    t.Field("bombCount", &AmmunitionReadout::bombCount);
    t.Field("padding", &AmmunitionReadout::padding);
}

}  // namespace saltmarrow
