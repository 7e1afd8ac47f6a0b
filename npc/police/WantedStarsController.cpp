/*
 * Gives all the star images one sprite, picked by centerScreen at Start; changing the flag later
 * does not alter the sprites.
 */
#include "npc/police/WantedStarsController.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/render/AssetCodecs.h"
#include "engine/ui/Image.h"

namespace saltmarrow {

void WantedStarsController::Start() {
    // Entries whose image reference is empty are skipped, so the list may have gaps.
    for (const engine::Ref<engine::ui::Image>& star : wantedStars)
        if (engine::ui::Image* image = star.get()) image->sprite = centerScreen ? wantedEnabled : wantedDisabled;
}

void WantedStarsController::Reflect(engine::TypeBuilder<WantedStarsController>& t) {
    t.Field("wantedStars", &WantedStarsController::wantedStars);
    t.Field("wantedDisabled", &WantedStarsController::wantedDisabled);
    t.Field("wantedEnabled", &WantedStarsController::wantedEnabled);
    t.Field("centerScreen", &WantedStarsController::centerScreen);
}

}  // namespace saltmarrow
