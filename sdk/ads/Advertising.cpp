/*
 * Starts the ads system and is the static front door through which game code reaches the banner,
 * interstitial and rewarded video controllers. One manager object survives scene changes and
 * retries TryStartUp from Start and Update until the consent answer is in. StartUp then takes the
 * settings, creates the queue, passes consent to the agent, initialises it and the controllers,
 * and finally sets initialized. Requests and callback registrations check that flag and do nothing
 * before it is set. ResetForRestart undoes the static state so a new manager can start.
 */
#include "sdk/ads/Advertising.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "platform/ads/AdMediation.h"
#include "sdk/ads/AdBanner.h"
#include "sdk/ads/AdInterstitial.h"
#include "sdk/ads/AdRewardedVideo.h"
#include "sdk/ads/AdsRuntime.h"
#include "sdk/ads/AdvertisingEventBinding.h"
#include "sdk/ads/FakeAdsAgent.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/MainThreadQueue.h"
#include "engine/core/Find.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/privacy/ConsentLoader.h"
#include "sdk/privacy/ConsentSceneScript.h"
#include "sdk/privacy/Prefs.h"

#include <stdexcept>

namespace Ostrel::Ads {

using Core::OstrelEvent;
using Core::Privacy::UserPrivacyConsentStatus;

bool Advertising::instanced = false;
Core::GameConfig* Advertising::settings = nullptr;
bool Advertising::initialized = false;
std::function<void()> Advertising::OnInitialized;

namespace {
platform::AdMediationAgent& Agent() { return platform::AdMediation::Agent(); }
}  // namespace

void Advertising::Reflect(engine::TypeBuilder<Advertising>& t) {
    // The static API, for the automation interface and the console.
    t.Operation("IsInitialized", &Advertising::IsInitialized);
    // ShowBanner has two overloads, so the cast is needed to pick the one without a position.
    t.Operation("ShowBanner", static_cast<void (*)()>(&Advertising::ShowBanner));
    t.Operation("HideBanner", &Advertising::HideBanner);
    t.Operation("IsInterstitialReady", &Advertising::IsInterstitialReady);
    t.Operation("PreLoadInterstitial", &Advertising::PreLoadInterstitial);
    t.Operation("ShowInterstitial", &Advertising::ShowInterstitial);
    t.Operation("IsRewardedVideoReady", &Advertising::IsRewardedVideoReady);
    t.Operation("ShowRewardedVideo", &Advertising::ShowRewardedVideo);
}

bool Advertising::ConsentAnswerPending() {
    using namespace Core::Privacy;
    // Start-up is held back only while a consent object is in the scene. The consent scene holds
    // it until it is marked as showed.
    if (engine::FindObjectOfType<ConsentSceneScript>() && !Prefs::IsConsentSceneShowed()) return true;
    // The loader holds start-up until the stored value is 1. A key never written reads as 0 and
    // counts as pending; with no consent object present, nothing is waited for.
    return engine::FindObjectOfType<ConsentLoader>() && engine::PlayerPrefs::GetInt(Prefs::kTermsAcceptedKey, 0) != 1;
}

void Advertising::Awake() {
    // A second manager marks itself before asking to be destroyed, so TryStartUp does nothing if
    // Start or Update still reaches it.
    if (instanced) {
        m_duplicate = true;
        engine::Debug::LogError(kDuplicateMessage);
        engine::Destroy(gameObject());
        return;
    }
    instanced = true;
    engine::DontDestroyOnLoad(gameObject());
}

void Advertising::Start() { TryStartUp(); }

// Made with the first scene, the manager starts once the consent screen has its answer.
void Advertising::Update() { TryStartUp(); }

void Advertising::TryStartUp() {
    if (m_duplicate || initialized || m_startTried || ConsentAnswerPending()) return;
    // Set before the attempt, so a failed start-up is not repeated on every Update.
    m_startTried = true;
    try {
        StartUp();
    } catch (const Core::GameConfigLoadError& e) {
        // Without the configuration record ads stay uninitialised for the run.
        engine::Debug::LogError("[Ads] ", e.what(), "; advertising stays off");
        // Leaves detail::Settings() throwing, and since initialized stays false, the requests
        // below remain without effect.
        settings = nullptr;
    }
}

void Advertising::StartUp() {
    settings = &Core::GameConfig::Instance();
    // SDK events are handed over through the queue; make sure it exists on this
    // thread before the SDK can call in from its own.
    Core::MainThreadQueue::Init();

    // The factory has to be in place before the Agent() calls below, so that they can reach the
    // simulated agent.
    if (settings->UseFakeAds) {
        platform::AdMediation::SetUnsupportedPlatformAgentFactory([] { return std::make_unique<FakeAdsAgent>(); });
        platform::AdMediation::SetUnsupportedPlatform();
    }

    // Any status other than AUTHORIZED counts as a refusal, including one never given. The
    // do_not_sell value is the opposite of the consent flag, and both are set before Init so the
    // SDK starts with them.
    if (Core::Privacy::Prefs::UserPrivacyConsentStatus() == UserPrivacyConsentStatus::AUTHORIZED) {
        Agent().SetConsent(true);
        Agent().SetMetaData("do_not_sell", "false");
    } else {
        Agent().SetConsent(false);
        Agent().SetMetaData("do_not_sell", "true");
    }
    Agent().SetMetaData("AdMob_TFUA", "false");
    Agent().SetMetaData("UnityAds_COPPA", "false");
    Agent().SetMetaData("Pangle_COPPA", "0");

    Agent().Init(settings->ironsource_id_android,
                 {platform::AdUnits::Interstitial, platform::AdUnits::RewardedVideo, platform::AdUnits::Banner});

    // These come after the agent's Init because the banner and interstitial controllers may
    // request a load straight away. They also read the settings taken above.
    AdBanner::Init();
    AdInterstitial::Init();
    AdRewardedVideo::Init();
    AdvertisingEventBinding::Init();

    platform::AdMediation::Events().OnImpressionSuccess.Add(&OnSdkImpressionSuccess);

    // Set before the listeners are told, so an OnInitialized handler can already add callbacks or
    // request ads; with the flag still false those calls would be dropped.
    initialized = true;
    if (OnInitialized) OnInitialized();
    detail::Raise(OstrelEvent::OnAdvertisingInitialized);
}

void Advertising::OnApplicationPause(bool paused) {
    if (initialized) Agent().OnApplicationPause(paused);
}

// --- impressions: the SDK may report them on any thread ---

void Advertising::OnSdkImpressionSuccess(std::shared_ptr<const platform::ImpressionData> impression) {
    // The captured shared pointer keeps the impression alive until the queued work runs.
    detail::EnqueueOnMain([impression] { ForwardImpression(impression); });
}

void Advertising::ForwardImpression(const std::shared_ptr<const platform::ImpressionData>& impression) {
    if (!impression) return;
    const platform::ImpressionData& d = *impression;
    // The mediation name and the currency are fixed here, not read from the impression, and
    // adNetwork is passed twice.
    Core::OnImpressionSuccessEventArgs args("ironSource", d.adNetwork, d.adUnit, d.instanceName, "USD", d.revenue,
                                            d.adNetwork, d.lifetimeRevenue);
    detail::Raise(OstrelEvent::OnAdvertisingImpressionSuccess, &args);
}

// --- pacing ---

int32_t Advertising::TimeLimitInterstitial() { return detail::Settings().interstitial_time_between; }
// The pacing calls go through Settings(), so before start-up they throw std::logic_error, unlike
// the requests below. A new value applies to an interval already running: after a show at 100,
// lowering 60 to 20 makes 121 late enough.
void Advertising::SetTimeLimitInterstitial(int32_t seconds) { detail::Settings().interstitial_time_between = seconds; }
int32_t Advertising::TimeLimitRewardedVideo() { return detail::Settings().rewarded_video_time_between; }
void Advertising::SetTimeLimitRewardedVideo(int32_t seconds) {
    detail::Settings().rewarded_video_time_between = seconds;
}

// --- requests and queries: nothing happens before start-up ---

void Advertising::ShowBanner() {
    // Asks for the default position, not the current one: a banner showing at 1 with a default of
    // 2 is destroyed and loaded again at 2.
    if (initialized) AdBanner::ShowBanner(settings->default_banner_position);
}
void Advertising::ShowBanner(Core::BannerPosition position) {
    if (initialized) AdBanner::ShowBanner(position);
}
void Advertising::HideBanner() {
    if (initialized) AdBanner::HideBanner();
}

// Testing initialized first matters, because IsReady reads the settings, which throw before
// start-up.
bool Advertising::IsInterstitialReady(bool ignoreTime) { return initialized && AdInterstitial::IsReady(ignoreTime); }
void Advertising::PreLoadInterstitial(bool ignoreTime) {
    if (initialized) AdInterstitial::LoadInterstitial(ignoreTime);
}
void Advertising::ShowInterstitial(bool ignoreTime) {
    if (initialized) AdInterstitial::ShowInterstitial(ignoreTime);
}
// A callback added before start-up is dropped, not kept for later, so game code should register
// from OnInitialized or afterwards. The same holds for the other Add calls.
void Advertising::AddInterstitialShowCallback(const AdAction& c) {
    if (initialized) AdInterstitial::AddInterstitialShowCallback(c);
}
void Advertising::RemoveInterstitialShowCallback(const AdAction& c) {
    if (initialized) AdInterstitial::RemoveInterstitialShowCallback(c);
}
void Advertising::AddInterstitialClosedCallback(const AdAction& c) {
    if (initialized) AdInterstitial::AddInterstitialClosedCallback(c);
}
void Advertising::RemoveInterstitialClosedCallback(const AdAction& c) {
    if (initialized) AdInterstitial::RemoveInterstitialClosedCallback(c);
}
// Besides the SDK's own show errors, these callbacks get "load_timeout" with code 0 when an
// OnDemand load takes too long.
void Advertising::AddInterstitialFailedCallback(const AdFailedCallback& c) {
    if (initialized) AdInterstitial::AddInterstitialShowFailedCallback(c);
}
void Advertising::RemoveInterstitialFailedCallback(const AdFailedCallback& c) {
    if (initialized) AdInterstitial::RemoveInterstitialShowFailedCallback(c);
}

bool Advertising::IsRewardedVideoReady(bool ignoreTime) {
    return initialized && AdRewardedVideo::isVideoReady(ignoreTime);
}
void Advertising::ShowRewardedVideo() {
    if (initialized) AdRewardedVideo::ShowVideo();
}
void Advertising::AddVideoShowCallback(const AdAction& c) {
    if (initialized) AdRewardedVideo::AddVideoShowCallback(c);
}
void Advertising::RemoveVideoShowCallback(const AdAction& c) {
    if (initialized) AdRewardedVideo::RemoveVideoShowCallback(c);
}
void Advertising::AddVideoClosedCallback(const AdAction& c) {
    if (initialized) AdRewardedVideo::AddVideoClosedCallback(c);
}
void Advertising::RemoveVideoClosedCallback(const AdAction& c) {
    if (initialized) AdRewardedVideo::RemoveVideoClosedCallback(c);
}
// The callback also gets false when a video fails to show, so false does not mean that one was
// watched.
void Advertising::AddVideoRewardCallback(const AdBoolCallback& c) {
    if (initialized) AdRewardedVideo::AddVideoRewardStatusCallback(c);
}
void Advertising::RemoveVideoRewardCallback(const AdBoolCallback& c) {
    if (initialized) AdRewardedVideo::RemoveVideoRewardStatusCallback(c);
}
// Called on the SDK's availability changes and again after a close while another video is ready,
// so true may come twice in a row.
void Advertising::AddVideoAvailableCallback(const AdBoolCallback& c) {
    if (initialized) AdRewardedVideo::AddVideoAvailableStatusCallback(c);
}
void Advertising::RemoveVideoAvailableCallback(const AdBoolCallback& c) {
    if (initialized) AdRewardedVideo::RemoveVideoAvailableStatusCallback(c);
}

void Advertising::ResetForRestart() {
    platform::AdMediation::Events().OnImpressionSuccess.Remove(&OnSdkImpressionSuccess);
    AdvertisingEventBinding::Reset();
    AdBanner::Reset();
    AdInterstitial::Reset();
    AdRewardedVideo::Reset();
    // Lets the next manager's Awake be accepted; left set, it would be treated as a duplicate and
    // destroyed.
    instanced = false;
    settings = nullptr;
    initialized = false;
    OnInitialized = nullptr;
}

}  // namespace Ostrel::Ads
