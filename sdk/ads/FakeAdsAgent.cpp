#include "sdk/ads/FakeAdsAgent.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/AdsRuntime.h"
#include "sdk/ads/FakeInterstitialAd.h"

namespace Ostrel::Ads {

namespace {
FakeAdsAgent* g_active = nullptr;

// Templates are named by resource path in the configuration record.
engine::GameObject* LoadTemplate(const std::string& resourcePath, const char* what) {
    if (resourcePath.empty()) {
        engine::Debug::LogWarning("[Ads] no simulated ", what, " template configured; that ad type is never shown");
        return nullptr;
    }
    engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab("Resources/" + resourcePath);
    if (!prefab)
        engine::Debug::LogWarning("[Ads] simulated ", what, " template \"", resourcePath,
                                  "\" could not be loaded; that ad type is never shown");
    return prefab;
}
}  // namespace

FakeAdsAgent::FakeAdsAgent() {
    g_active = this;
    EnsureCanvas();
    const Core::GameConfig& config = detail::Settings();
    fakeBannerTemplate = LoadTemplate(config.fakeBannerTemplate, "banner");
    fakeInterstitialTemplate = LoadTemplate(config.fakeInterstitialTemplate, "interstitial");
    fakeRewardedVideoTemplate = LoadTemplate(config.fakeRewardedVideoTemplate, "rewarded video");
}

FakeAdsAgent::~FakeAdsAgent() {
    if (g_active == this) g_active = nullptr;
}

FakeAdsAgent* FakeAdsAgent::Active() { return g_active; }

void FakeAdsAgent::EnsureCanvas() {
    if (fakeAdsCanvasObject && fakeAdCanvas) return;
    engine::GameObject* object = engine::ui::CreateUiObject(kCanvasObjectName);
    engine::DontDestroyOnLoad(object);
    auto* canvas = object->AddComponent<engine::ui::Canvas>();
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = kSortingOrder;
    // The same reference canvas as the rest of the interface, so the templates scale alike.
    auto* scaler = object->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    object->AddComponent<engine::ui::GraphicRaycaster>();
    // The overlay's copies must be tappable in scenes that have no pointer system of their own.
    if (!engine::ui::PointerEventSystem::current()) object->AddComponent<engine::ui::PointerEventSystem>();
    fakeAdsCanvasObject = object;
    fakeAdCanvas = canvas;
}

engine::GameObject* FakeAdsAgent::Place(engine::GameObject* templateObject) {
    EnsureCanvas();
    return engine::Instantiate(templateObject, fakeAdsCanvasObject->transform());
}

void FakeAdsAgent::LoadBanner(const platform::AdBannerSize&, platform::AdBannerPosition position) {
    if (spawnedBanner || !fakeBannerTemplate) return;
    engine::GameObject* banner = Place(fakeBannerTemplate.get());
    if (!banner) return;
    if (position == platform::AdBannerPosition::Top) {
        if (auto* rect = banner->GetComponent<engine::ui::RectTransform>()) {
            rect->pivot = {0.5f, 1.0f};
            rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            rect->anchoredPosition = {0.0f, 0.0f};
        }
    }
    spawnedBanner = banner;
}

void FakeAdsAgent::DestroyBanner() {
    if (spawnedBanner) engine::Destroy(spawnedBanner.get());
    spawnedBanner.Reset();
}

void FakeAdsAgent::DisplayBanner() {
    if (spawnedBanner) spawnedBanner->SetActive(true);
}

void FakeAdsAgent::HideBanner() {
    if (spawnedBanner) spawnedBanner->SetActive(false);
}

void FakeAdsAgent::HideBannerForFullScreenAd() {
    if (!spawnedBanner) return;
    // Only a banner on screen comes back afterwards: one the game has hidden stays hidden
    // (a second full-screen ad over the first keeps the first one's answer).
    wasBannerEnabled = wasBannerEnabled || spawnedBanner->activeSelf();
    HideBanner();
}

void FakeAdsAgent::RestoreBannerAfterFullScreenAd() {
    if (!wasBannerEnabled) return;
    wasBannerEnabled = false;
    DisplayBanner();
}

void FakeAdsAgent::LoadInterstitial() {
    if (spawnedInterstitial) {
        // A copy on screen stays until the player closes it, so its closed report
        // (which gives the sound back) is never lost; only a copy not yet shown goes.
        auto* ad = spawnedInterstitial->GetComponent<FakeInterstitialAd>();
        if (!ad || !ad->isShowing()) engine::Destroy(spawnedInterstitial.get());
    }
    spawnedInterstitial.Reset();
    if (!fakeInterstitialTemplate) return;
    spawnedInterstitial = Place(fakeInterstitialTemplate.get());
}

void FakeAdsAgent::ShowInterstitial() {
    if (!spawnedInterstitial) return;
    HideBannerForFullScreenAd();
    if (auto* ad = spawnedInterstitial->GetComponent<FakeInterstitialAd>()) ad->StartShowing();
}

void FakeAdsAgent::ShowRewardedVideo() {
    if (spawnedRewardedVideo || !fakeRewardedVideoTemplate) return;
    HideBannerForFullScreenAd();
    spawnedRewardedVideo = Place(fakeRewardedVideoTemplate.get());
}

}  // namespace Ostrel::Ads
