/*
 * Puts the time scale back to 1, then runs the fade as a coroutine. Without a fader the routine
 * ends at once.
 */
#include "game/scenes/HideLoading.h"

#include "kit/ScreenFader.h"

#include "engine/core/Time.h"

namespace saltmarrow {

void HideLoading::OnEnable() {
    engine::Time::SetTimeScale(1);
    StartCoroutine(FadeIn());
}

engine::Routine HideLoading::FadeIn() {
    if (kit::ScreenFader::Exists()) co_await kit::ScreenFader::FadeSceneIn();
}

}  // namespace saltmarrow
