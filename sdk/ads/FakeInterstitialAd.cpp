/*
 * Plays one simulated interstitial from loading to closing and reports each stage to
 * AdInterstitial. Awake hides the artwork, and Start runs a short random wait that ends in the
 * loaded report. The copy then stays invisible until StartShowing runs the showing sequence, which
 * ends by offering the close button. Close reports the end and destroys the copy, so each copy is
 * shown at most once.
 */
#include "sdk/ads/FakeInterstitialAd.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/AdInterstitial.h"

#include <algorithm>

namespace Ostrel::Ads {

void FakeInterstitialAd::Reflect(engine::TypeBuilder<FakeInterstitialAd>& t) {
    t.Field("backgroundImage", &FakeInterstitialAd::backgroundImage);
    t.Field("interstitialText", &FakeInterstitialAd::interstitialText);
    t.Field("closeButton", &FakeInterstitialAd::closeButton);
    t.Field("adContent", &FakeInterstitialAd::adContent);
    t.Operation("Close", &FakeInterstitialAd::Close);
    t.Operation("IsShowing", &FakeInterstitialAd::isShowing);
}

void FakeInterstitialAd::Awake() {
    if (closeButton) {
        closeButton->onClick.AddListener(this, &FakeInterstitialAd::Close);
        closeButton->gameObject()->SetActive(false);
    }
    // Loaded but not shown yet: nothing of it is visible.
    if (backgroundImage) backgroundImage->SetEnabled(false);
    if (interstitialText) interstitialText->SetEnabled(false);
    if (adContent) adContent->SetActive(false);
}

void FakeInterstitialAd::Start() { StartCoroutine(LoadRoutine()); }

engine::Routine FakeInterstitialAd::LoadRoutine() {
    // Real time, so loading also finishes while the game's time scale is zero.
    co_await engine::WaitForSecondsRealtime{engine::Random::Range(0.5f, 1.5f)};
    AdInterstitial::FakeInterstitialLoaded();
    // Two times out of three the close button moves to the corner, as some
    // networks place it there and some do not.
    if (engine::Random::Range(0, 3) != 0 && closeButton) {
        if (auto* rect = closeButton->GetComponent<engine::ui::RectTransform>()) {
            rect->pivot = {1.0f, 1.0f};
            rect->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
            // 45 canvas units on the agent's 1920 x 1080 reference: 1280 / 1920 = 720 / 1080 =
            // 2/3, and 45 * 2/3 = 30.
            rect->anchoredPosition = {-45.0f, -45.0f};  // upper-right corner, 30 px in on a 1280 x 720 screen
        }
    }
}

void FakeInterstitialAd::StartShowing() {
    // The flag is never cleared: a repeated request cannot start a second spin, and the agent's
    // LoadInterstitial reads it to spare a copy on screen.
    if (m_showing) return;
    m_showing = true;
    StartCoroutine(ShowRoutine());
}

engine::Routine FakeInterstitialAd::ShowRoutine() {
    AdInterstitial::FakeInterstitialShow();
    if (backgroundImage) backgroundImage->SetEnabled(true);
    if (interstitialText) interstitialText->SetEnabled(true);
    if (adContent) adContent->SetActive(true);
    co_await engine::WaitForSecondsRealtime{0.5f};
    while (m_spun < 360.0f) {
        // The last step is cut to what is left, so the turn ends at 360. At 120 degrees per second
        // that takes 3 seconds, which puts the close button about 3.5 seconds after the show.
        float step = std::min(kSpinDegreesPerSecond * engine::Time::unscaledDeltaTime(), 360.0f - m_spun);
        m_spun += step;
        if (interstitialText) interstitialText->transform()->Rotate({0.0f, 0.0f, -step});  // clockwise on screen
        co_await engine::NextFrame{};
    }
    if (interstitialText) interstitialText->transform()->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    if (closeButton) closeButton->gameObject()->SetActive(true);
}

void FakeInterstitialAd::Close() {
    // Keeps a second click from reporting the same ad closed twice.
    if (m_closed) return;
    m_closed = true;
    engine::Destroy(gameObject());
    AdInterstitial::FakeInterstitialClosed();
}

}  // namespace Ostrel::Ads
