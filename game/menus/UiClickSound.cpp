/*
 * Listens to the static press event of the buttons between OnEnable and OnDisable, and answers a
 * press with a one-shot clip.
 */
#include "game/menus/UiClickSound.h"

#include "engine/audio/AudioCodecs.h"
#include "engine/audio/AudioSource.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace saltmarrow {

void UiClickSound::OnEnable() { engine::ui::Button::anyPressed.Add(this, &UiClickSound::OnPress); }

// The event is static and outlives this component, so the subscription has to be taken back here.
void UiClickSound::OnDisable() { engine::ui::Button::anyPressed.Remove(this, &UiClickSound::OnPress); }

void UiClickSound::OnPress(engine::ui::Button* button) {
    const bool back = button && button->gameObject()->name().find("Back") != std::string::npos;
    // Without a backClip, back buttons use the ordinary click.
    const std::shared_ptr<engine::AudioClip>& clip = back && backClip ? backClip : clickClip;
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    if (clip) source->PlayOneShot(clip);
    ++m_played;
}

void UiClickSound::Reflect(engine::TypeBuilder<UiClickSound>& t) {
    t.Field("clickClip", &UiClickSound::clickClip);
    t.Field("backClip", &UiClickSound::backClip);
    t.Operation("played", &UiClickSound::played);
}

}  // namespace saltmarrow
