/*
 * Plays one simulated rewarded video: a bar fills over unscaled time, and closing reports to
 * AdRewardedVideo whether it got full. There is no loading stage, because the agent creates the
 * copy only when a video is asked for; Start therefore reports the show at once.
 */
#include "sdk/ads/FakeRewardedVideoAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "sdk/ads/AdRewardedVideo.h"

#include <algorithm>

namespace Ostrel::Ads {

void FakeRewardedVideoAd::Reflect(engine::TypeBuilder<FakeRewardedVideoAd>& t) {
    t.Field("progressImage", &FakeRewardedVideoAd::progressImage);
    t.Field("imageRectTransform", &FakeRewardedVideoAd::imageRectTransform);
    t.Field("closeButton", &FakeRewardedVideoAd::closeButton);
    t.Field("targetWidth", &FakeRewardedVideoAd::targetWidth);
    t.Field("reward", &FakeRewardedVideoAd::reward);
    t.Operation("Close", &FakeRewardedVideoAd::Close);
}

void FakeRewardedVideoAd::Awake() {
    if (!imageRectTransform && progressImage) imageRectTransform = progressImage->GetComponent<engine::ui::RectTransform>();
    if (imageRectTransform) imageRectTransform->SetSizeWithCurrentAnchors(0, 0.0f);  // the bar starts empty
    // The button is not hidden here, so closing before the bar is full is possible and passes on
    // reward as it stands.
    if (closeButton) closeButton->onClick.AddListener(this, &FakeRewardedVideoAd::Close);
}

void FakeRewardedVideoAd::Start() {
    AdRewardedVideo::FakeRewardedVideoShow();
    StartCoroutine(PlayRoutine());
}

engine::Routine FakeRewardedVideoAd::PlayRoutine() {
    co_await engine::WaitForSecondsRealtime{1.0f};
    if (!imageRectTransform) co_return;  // without a bar the video never completes
    while (imageRectTransform && imageRectTransform->rect().width < targetWidth) {
        // Capped at targetWidth so the loop ends on a full bar. With the default 405 units at 150
        // per second that takes 2.7 seconds, after the 1 second wait.
        float width = std::min(targetWidth, imageRectTransform->rect().width +
                                                kFillUnitsPerSecond * engine::Time::unscaledDeltaTime());
        imageRectTransform->SetSizeWithCurrentAnchors(0, width);
        co_await engine::NextFrame{};
    }
    reward = true;
}

void FakeRewardedVideoAd::Close() {
    if (m_closed) return;
    m_closed = true;
    AdRewardedVideo::FakeRewardedVideoClosed(reward);
    engine::Destroy(gameObject());
}

}  // namespace Ostrel::Ads
