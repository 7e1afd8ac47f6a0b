/*
 * Replaces the text stored in the scene once, at Awake. An object without a text component only
 * gets a warning.
 */
#include "game/scenes/TitleChanger.h"

#include "engine/core/Debug.h"
#include "engine/ui/Text.h"

namespace saltmarrow {

void TitleChanger::Awake() {
    if (auto* text = GetComponent<engine::ui::Text>()) text->text = kTitle;
    else engine::Debug::LogWarning("TitleChanger on '", gameObject()->name(), "': no text to write the title into");
}

}  // namespace saltmarrow
