#pragma once
// The game's single entry point to advertising. Lives on one persistent object
// in the first scene: starts the ad-mediation SDK with the player's consent,
// starts the banner, interstitial and rewarded-video controllers, connects the
// ad requests of the event bus and forwards impression revenue to the bus.
// Everything the game calls is static; before start-up requests are dropped
// and queries answer false.
#include "platform/ads/AdMediationTypes.h"
#include "sdk/ads/AdCallback.h"
#include "sdk/core/GameConfig.h"

#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Ostrel::Ads {

class Advertising : public engine::Component {
public:
    static constexpr const char* kDuplicateMessage =
        "[Ads] Advertising spawned more than once, destroying duplicate\n"
        "[Ads] Please make sure to only have one Advertising script, preferably in the Entry/Setup/Splash scene "
        "on its own object";

    static bool instanced;                 // an Advertising has been created in this run
    static Core::GameConfig* settings;     // taken at start-up
    static bool initialized;               // start-up has finished
    static std::function<void()> OnInitialized;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    static bool IsInitialized() { return initialized; }
    /// True while a consent screen in the loaded scenes waits for the player's answer;
    /// start-up waits for it, so the answer reaches the ad service in the same run.
    static bool ConsentAnswerPending();

    /// Minimum seconds between interstitials / rewarded videos, in memory only.
    /// Throws std::logic_error before start-up has taken the configuration.
    static int32_t TimeLimitInterstitial();
    static void SetTimeLimitInterstitial(int32_t seconds);
    static int32_t TimeLimitRewardedVideo();
    static void SetTimeLimitRewardedVideo(int32_t seconds);

    static void ShowBanner();
    static void ShowBanner(Core::BannerPosition position);
    static void HideBanner();

    static bool IsInterstitialReady(bool ignoreTime = false);
    static void PreLoadInterstitial(bool ignoreTime = false);
    static void ShowInterstitial(bool ignoreTime = false);
    static void AddInterstitialShowCallback(const AdAction& callback);
    static void RemoveInterstitialShowCallback(const AdAction& callback);
    static void AddInterstitialClosedCallback(const AdAction& callback);
    static void RemoveInterstitialClosedCallback(const AdAction& callback);
    static void AddInterstitialFailedCallback(const AdFailedCallback& callback);
    static void RemoveInterstitialFailedCallback(const AdFailedCallback& callback);

    static bool IsRewardedVideoReady(bool ignoreTime = false);
    static void ShowRewardedVideo();
    static void AddVideoShowCallback(const AdAction& callback);
    static void RemoveVideoShowCallback(const AdAction& callback);
    static void AddVideoClosedCallback(const AdAction& callback);
    static void RemoveVideoClosedCallback(const AdAction& callback);
    static void AddVideoRewardCallback(const AdBoolCallback& callback);
    static void RemoveVideoRewardCallback(const AdBoolCallback& callback);
    static void AddVideoAvailableCallback(const AdBoolCallback& callback);
    static void RemoveVideoAvailableCallback(const AdBoolCallback& callback);

    /// Back to program start: controllers, bindings, SDK subscriptions and the
    /// static state (tests, and a full restart of the ads layer).
    static void ResetForRestart();

    static void Reflect(engine::TypeBuilder<Advertising>& t);

private:
    void StartUp();
    void TryStartUp();
    static void OnSdkImpressionSuccess(std::shared_ptr<const platform::ImpressionData> impression);
    static void ForwardImpression(const std::shared_ptr<const platform::ImpressionData>& impression);
    bool m_duplicate = false;
    bool m_startTried = false;  // start-up runs once, also when it failed
};

}  // namespace Ostrel::Ads
