/*
 * Plays an ad mediation service without any real network behind it. Load and show calls check and
 * change state under m_mutex, then post jobs to m_thread that raise the outcome through
 * AdMediation::Events(). Events are raised with the mutex released, so a handler may call straight
 * back into this object. A load is accepted once Init has been called; interstitials and banners
 * load on request, while rewarded video reloads itself after each view. Showing an interstitial or
 * rewarded video uses up the loaded ad, and a generation number makes jobs of an earlier banner
 * stop.
 */
#include "platform/ads/LocalAdNetwork.h"

#include "engine/core/Debug.h"
#include "platform/ads/AdMediation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {
constexpr float kInitRetrySeconds = 0.05f;  // work that arrives before initialisation waits this long

AdMediationEvents& Events() { return AdMediation::Events(); }

// NaN and infinity become 0; std::clamp alone would hand a NaN straight back. 1.4 becomes 1 and
// -0.2 becomes 0.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// An infinite delay becomes 0 as well, not an endless wait.
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
}  // namespace

// Built on first use and not changed afterwards, so pointers to its entries stay valid: the fill
// members and posted jobs keep such pointers. PickInstance adds up the weights itself, so they
// need not total 100, but the sum must be positive.
const std::vector<SimulatedInstance>& LocalAdNetwork::Instances() {
    // Demand partners of the simulated network: bidders pay most, the house
    // line item fills the rest and reports no revenue.
    static const std::vector<SimulatedInstance> instances = {
        {"gullwing", "Bidding", "4021", "BID", 11.2, 16.5, 0.45, 34, true},
        {"brineworks", "Bidding", "4187", "BID", 9.4, 14.1, 0.38, 26, true},
        {"lanternfish", "Default", "2290", "RATE", 6.8, 10.3, 0.22, 18, true},
        {"kelpline", "Waterfall_High", "3312", "RATE", 13.5, 19.0, 0.61, 12, true},
        {"harbour_house", "Default", "0", "UNDISCLOSED", 0.0, 0.0, 0.0, 10, false},
    };
    return instances;
}

// Settings are brought into range once, here, and stay fixed afterwards, which is why some methods
// read them without holding m_mutex.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings) : m_settings(std::move(settings)) {
    m_settings.fillRate = Clamp01(m_settings.fillRate);
    m_settings.rewardedCompletionRate = Clamp01(m_settings.rewardedCompletionRate);
    m_settings.clickRate = Clamp01(m_settings.clickRate);
    m_settings.initSeconds = NonNegative(m_settings.initSeconds);
    m_settings.loadSecondsMin = NonNegative(m_settings.loadSecondsMin);
    // Needs the cleaned minimum from the line before. A minimum of 2 with a maximum of 1 gives 2
    // and 2, so LoadDelay never gets a reversed range.
    m_settings.loadSecondsMax = std::max(m_settings.loadSecondsMin, NonNegative(m_settings.loadSecondsMax));
    m_settings.interstitialViewSeconds = NonNegative(m_settings.interstitialViewSeconds);
    m_settings.rewardedVideoSeconds = NonNegative(m_settings.rewardedVideoSeconds);
    // The floor keeps an unfilled rewarded load from retrying without a pause, which a fill rate
    // of 0 would otherwise turn into a tight loop.
    m_settings.rewardedRetrySeconds = std::max(0.01f, NonNegative(m_settings.rewardedRetrySeconds));
    m_settings.bannerRefreshSeconds = NonNegative(m_settings.bannerRefreshSeconds);
    m_settings.bannerViewableSeconds = NonNegative(m_settings.bannerViewableSeconds);
    uint32_t seed = m_settings.seed;
    // A non-zero seed repeats the same draws as long as the calls and jobs come in the same order.
    if (seed == 0) seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    m_random.seed(seed);
}

// Posted jobs capture this, and a banner refresh may lie a minute ahead, so waiting jobs are
// cancelled rather than waited for.
LocalAdNetwork::~LocalAdNetwork() { m_thread.CancelPending(); }

// --- helpers; call with m_mutex held ---

float LocalAdNetwork::LoadDelay() {
    // With equal limits the fixed delay is returned and no random number is used up.
    std::uniform_real_distribution<float> d(m_settings.loadSecondsMin, m_settings.loadSecondsMax);
    return m_settings.loadSecondsMax > m_settings.loadSecondsMin ? d(m_random) : m_settings.loadSecondsMin;
}

bool LocalAdNetwork::Roll(float probability) {
    // The two ends are decided without a draw, so a rate of 1 cannot miss and a rate of 0 cannot
    // hit.
    if (probability >= 1.0f) return true;
    if (probability <= 0.0f) return false;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_random) < probability;
}

// Weighted draw: pick falls in 0 to total - 1, and each entry takes off its weight until pick
// fits. With the present weights the total is 100; a pick of 65 leaves 31 after gullwing and 5
// after brineworks, so lanternfish, with weight 18, wins.
const SimulatedInstance& LocalAdNetwork::PickInstance() {
    const auto& all = Instances();
    int total = 0;
    for (const auto& i : all) total += i.weight;
    int pick = std::uniform_int_distribution<int>(0, total - 1)(m_random);
    for (const auto& i : all) {
        if (pick < i.weight) return i;
        pick -= i.weight;
    }
    // Only satisfies the return type: pick is below the total, so the loop has returned by now.
    return all.front();
}

bool LocalAdNetwork::UnitEnabled(const char* unit) const { return m_units.count(unit) > 0; }

// --- set-up ---

void LocalAdNetwork::SetConsent(bool consent) {
    std::lock_guard lock(m_mutex);
    // Stored for status() only; no load or show here depends on it. The optional keeps "not asked
    // yet" apart from a refusal.
    m_consent = consent;
}

void LocalAdNetwork::SetMetaData(const std::string& key, const std::string& value) {
    if (key.empty()) {
        engine::Debug::LogWarning("[ADS] meta-data with an empty key ignored");
        return;
    }
    std::lock_guard lock(m_mutex);
    m_metaData[key] = value;
}

void LocalAdNetwork::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    {
        std::lock_guard lock(m_mutex);
        if (m_initRequested) {
            engine::Debug::LogWarning("[ADS] the ad network was already initialised; second initialisation ignored");
            return;
        }
        // Set at once, while m_initialised follows only after initSeconds. Loads requested in
        // between are accepted and wait for it. The first call also fixes the set of ad units,
        // even if its list is empty.
        m_initRequested = true;
        for (const auto& unit : adUnits) {
            if (unit == AdUnits::Interstitial || unit == AdUnits::RewardedVideo || unit == AdUnits::Banner)
                m_units.insert(unit);
            else
                engine::Debug::LogWarning("[ADS] unknown ad unit \"", unit, "\" ignored");
        }
    }
    if (appKey.empty() || appKey.find("REPLACE") != std::string::npos)
        engine::Debug::LogWarning("[ADS] no app key configured; the local ad network serves test ads");
    m_thread.Post(m_settings.initSeconds, [this] {
        bool rewarded;
        {
            std::lock_guard lock(m_mutex);
            m_initialised = true;
            rewarded = UnitEnabled(AdUnits::RewardedVideo);
        }
        // Raised before the first rewarded load is posted, so listeners hear of initialisation
        // before any rewarded availability.
        Events().OnSdkInitializationCompleted.Raise();
        // A negative delay asks LoadRewardedVideo to draw a normal load time.
        if (rewarded) LoadRewardedVideo(-1.0f);
    });
}

void LocalAdNetwork::OnApplicationPause(bool paused) {
    std::lock_guard lock(m_mutex);
    // Only recorded for status(); the jobs do not look at it, so ads go on loading and closing
    // during a pause.
    m_paused = paused;
}

// --- interstitial ---

void LocalAdNetwork::LoadInterstitial() {
    std::unique_lock lock(m_mutex);
    if (!m_initRequested || !UnitEnabled(AdUnits::Interstitial)) {
        AdError error = !m_initRequested
                            ? AdError{AdErrorCodes::NotInitialised, "Interstitial - SDK not initialised"}
                            : AdError{AdErrorCodes::AdUnitNotInitialised, "Interstitial - ad unit not initialised"};
        lock.unlock();
        // Posted, not raised here, so that a failure reaches listeners on the service thread like
        // any other answer, and not inside the caller's own call.
        m_thread.Post([error] { Events().OnInterstitialAdLoadFailed.Raise(error); });
        return;
    }
    float delay = LoadDelay();
    lock.unlock();
    m_thread.Post(delay, [this] { CompleteInterstitialLoad(); });
}

void LocalAdNetwork::CompleteInterstitialLoad() {
    std::unique_lock lock(m_mutex);
    // The load time may run out before initialisation does. The job then posts itself again until
    // Init's job has set the flag: with initSeconds at 2 and a load of 0.4, it looks again about
    // every 0.05 s for the remaining 1.6 s.
    if (!m_initialised) {
        lock.unlock();
        m_thread.Post(kInitRetrySeconds, [this] { CompleteInterstitialLoad(); });
        return;
    }
    // Without fill the ready flag and fill pointer stay as they are, so an ad loaded earlier can
    // still be shown.
    bool filled = Roll(m_settings.fillRate);
    if (filled) {
        m_interstitialReady = true;  // also while one is showing: that is the next ad
        m_interstitialFill = &PickInstance();
    }
    lock.unlock();
    if (filled) Events().OnInterstitialAdReady.Raise();
    else Events().OnInterstitialAdLoadFailed.Raise({AdErrorCodes::NoFill, "Interstitial - No ads to show"});
}

bool LocalAdNetwork::IsInterstitialReady() {
    std::lock_guard lock(m_mutex);
    // An ad loaded during a view counts as ready only once that view has closed, because
    // ShowInterstitial would refuse it until then.
    return m_interstitialReady && !m_interstitialShowing;
}

void LocalAdNetwork::ShowInterstitial() {
    std::unique_lock lock(m_mutex);
    // When an ad is showing, that error is reported even if no next ad is loaded.
    if (m_interstitialShowing || !m_interstitialReady) {
        AdError error = m_interstitialShowing
                            ? AdError{AdErrorCodes::ShowWhileShowing, "Show Fail - An ad is already showing"}
                            : AdError{AdErrorCodes::NoFill, "Show Fail - No ads to show"};
        lock.unlock();
        m_thread.Post([error] { Events().OnInterstitialAdShowFailed.Raise(error); });
        return;
    }
    // Both flags change before any job is posted, so a second call right behind this one is
    // refused instead of showing the same ad twice.
    m_interstitialReady = false;
    m_interstitialShowing = true;
    // Copied because a load that completes before the posted job runs may replace
    // m_interstitialFill.
    const SimulatedInstance* fill = m_interstitialFill;
    bool click = Roll(m_settings.clickRate);
    float view = m_settings.interstitialViewSeconds;
    lock.unlock();

    m_thread.Post([this, fill] {
        Events().OnInterstitialAdOpened.Raise();
        Events().OnInterstitialAdShowSucceeded.Raise();
        ReportImpression(AdUnits::Interstitial, *fill, "DefaultInterstitial");
    });
    // The click lands halfway through the view: 2.5 s into a 5 s interstitial.
    if (click) m_thread.Post(view * 0.5f, [] { Events().OnInterstitialAdClicked.Raise(); });
    m_thread.Post(view, [this] {
        {
            // Cleared before the closed event, so a handler can show the next ad straight away.
            std::lock_guard lock(m_mutex);
            m_interstitialShowing = false;
        }
        Events().OnInterstitialAdClosed.Raise();
    });
}

// --- rewarded video ---

void LocalAdNetwork::LoadRewardedVideo(float delay) {
    std::unique_lock lock(m_mutex);
    // At most one of loading, available and showing is set at a time. This check keeps it so and
    // makes extra calls harmless.
    if (m_rewardedLoading || m_rewardedAvailable || m_rewardedShowing) return;
    m_rewardedLoading = true;
    if (delay < 0.0f) delay = LoadDelay();
    lock.unlock();
    m_thread.Post(delay, [this] {
        std::unique_lock lock(m_mutex);
        // Must be cleared before the retry below, or the check at the top of LoadRewardedVideo
        // would turn that retry away.
        m_rewardedLoading = false;
        if (Roll(m_settings.fillRate)) {
            m_rewardedAvailable = true;
            m_rewardedFill = &PickInstance();
            lock.unlock();
            Events().OnRewardedVideoAvailabilityChanged.Raise(true);
        } else {
            float retry = m_settings.rewardedRetrySeconds;
            // LoadRewardedVideo takes the same non-recursive mutex, so holding it across the call
            // would deadlock.
            lock.unlock();
            LoadRewardedVideo(retry);
        }
    });
}

bool LocalAdNetwork::IsRewardedVideoAvailable() {
    std::lock_guard lock(m_mutex);
    // Needs no test for a running video, unlike the interstitial: no rewarded load starts during a
    // view, so this is false throughout it.
    return m_rewardedAvailable;
}

void LocalAdNetwork::ShowRewardedVideo() {
    std::unique_lock lock(m_mutex);
    if (m_rewardedShowing || !m_rewardedAvailable) {
        AdError error = m_rewardedShowing
                            ? AdError{AdErrorCodes::ShowWhileShowing, "Show Fail - An ad is already showing"}
                            : AdError{AdErrorCodes::NoFill, "Rewarded Video - No ads to show"};
        lock.unlock();
        m_thread.Post([error] { Events().OnRewardedVideoAdShowFailed.Raise(error); });
        return;
    }
    m_rewardedAvailable = false;
    m_rewardedShowing = true;
    const SimulatedInstance* fill = m_rewardedFill;
    bool completes = Roll(m_settings.rewardedCompletionRate);
    bool click = Roll(m_settings.clickRate);
    // Sets the time of every later step. A 15 s video runs in full, or is left after 3 to 12 s; a
    // click comes at half the watched time, not half the length.
    float length = m_settings.rewardedVideoSeconds;
    // A viewer who skips leaves somewhere in the middle.
    float watched = completes ? length : length * std::uniform_real_distribution<float>(0.2f, 0.8f)(m_random);
    lock.unlock();

    m_thread.Post([this, fill] {
        // The ad is used up, so availability goes false before the opening is announced.
        Events().OnRewardedVideoAvailabilityChanged.Raise(false);
        Events().OnRewardedVideoAdOpened.Raise();
        Events().OnRewardedVideoAdStarted.Raise();
        ReportImpression(AdUnits::RewardedVideo, *fill, "DefaultRewardedVideo");
    });
    if (click) {
        m_thread.Post(watched * 0.5f, [] {
            Events().OnRewardedVideoAdClicked.Raise({"DefaultRewardedVideo", "Virtual Item", 1});
        });
    }
    m_thread.Post(watched, [this, completes] { FinishRewardedVideo(completes); });
}

void LocalAdNetwork::FinishRewardedVideo(bool completed) {
    // A skipped video raises neither the ended nor the rewarded event, only the closed one.
    if (completed) {
        Events().OnRewardedVideoAdEnded.Raise();
        bool rewardFirst;
        float gap;
        {
            std::lock_guard lock(m_mutex);
            // A coin toss picks the order, and the second report follows up to 40 ms later.
            // Listeners must therefore accept a reward that arrives after the close.
            rewardFirst = Roll(0.5f);
            gap = std::uniform_real_distribution<float>(0.0f, 0.04f)(m_random);
        }
        // The two reports come from different parts of the SDK and race each other.
        auto rewarded = [] { Events().OnRewardedVideoAdRewarded.Raise({"DefaultRewardedVideo", "Virtual Item", 1}); };
        auto closed = [this] {
            {
                // The flag goes first: with it still set, the LoadRewardedVideo call below would
                // return without loading.
                std::lock_guard lock(m_mutex);
                m_rewardedShowing = false;
            }
            Events().OnRewardedVideoAdClosed.Raise();
            LoadRewardedVideo(-1.0f);
        };
        if (rewardFirst) {
            rewarded();
            m_thread.Post(gap, closed);
        } else {
            closed();
            m_thread.Post(gap, rewarded);
        }
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_rewardedShowing = false;
    }
    Events().OnRewardedVideoAdClosed.Raise();
    LoadRewardedVideo(-1.0f);
}

// --- banner ---

void LocalAdNetwork::LoadBanner(const AdBannerSize& size, AdBannerPosition position) {
    std::unique_lock lock(m_mutex);
    // Raised before the checks, so even a refused call retires the current banner, and jobs still
    // waiting for it find a different number and stop.
    uint64_t generation = ++m_bannerGeneration;
    m_bannerLoaded = false;
    m_bannerVisible = false;
    m_bannerImpressionSent = false;
    m_bannerPosition = position;
    m_bannerSize = size;
    // An enum class can hold any int cast to it, so a value such as 0 or 3 can arrive here.
    bool validPosition = position == AdBannerPosition::Top || position == AdBannerPosition::Bottom;
    if (!m_initRequested || !UnitEnabled(AdUnits::Banner) || !validPosition) {
        AdError error = !m_initRequested ? AdError{AdErrorCodes::NotInitialised, "Banner - SDK not initialised"}
                        : !validPosition ? AdError{AdErrorCodes::InvalidBannerPosition, "Banner - unknown position"}
                                         : AdError{AdErrorCodes::AdUnitNotInitialised, "Banner - ad unit not initialised"};
        lock.unlock();
        m_thread.Post([error] { Events().OnBannerAdLoadFailed.Raise(error); });
        return;
    }
    float delay = LoadDelay();
    lock.unlock();
    m_thread.Post(delay, [this, generation] { CompleteBannerLoad(generation); });
}

void LocalAdNetwork::CompleteBannerLoad(uint64_t generation) {
    std::unique_lock lock(m_mutex);
    if (generation != m_bannerGeneration) return;  // destroyed or replaced meanwhile
    if (!m_initialised) {
        lock.unlock();
        m_thread.Post(kInitRetrySeconds, [this, generation] { CompleteBannerLoad(generation); });
        return;
    }
    // Unlike rewarded video, a banner without fill is not tried again; the next LoadBanner has to
    // ask.
    if (!Roll(m_settings.fillRate)) {
        lock.unlock();
        Events().OnBannerAdLoadFailed.Raise({AdErrorCodes::NoFill, "Banner - No ads to show"});
        return;
    }
    m_bannerLoaded = true;
    m_bannerVisible = true;  // a banner view appears as soon as it has loaded
    m_bannerFill = &PickInstance();
    lock.unlock();
    Events().OnBannerAdLoaded.Raise();
    // The first look comes after the viewable time, so a banner destroyed or hidden before then
    // reports no impression.
    m_thread.Post(m_settings.bannerViewableSeconds, [this, generation] { RefreshBanner(generation); });
}

// Counts a viewable impression for a banner that stayed on screen, and keeps
// rotating ads while it stays there.
void LocalAdNetwork::RefreshBanner(uint64_t generation) {
    std::unique_lock lock(m_mutex);
    if (generation != m_bannerGeneration || !m_bannerLoaded) return;
    if (!m_bannerVisible) return;  // DisplayBanner schedules the next look
    // The first impression belongs to the ad picked at load time; later ones draw a new partner,
    // without another fill roll. By default a banner left visible reports about 1, 61 and 121 s
    // after loading.
    bool first = !m_bannerImpressionSent;
    if (!first) m_bannerFill = &PickInstance();
    m_bannerImpressionSent = true;
    const SimulatedInstance* fill = m_bannerFill;
    float refresh = m_settings.bannerRefreshSeconds;
    lock.unlock();
    ReportImpression(AdUnits::Banner, *fill, "DefaultBanner");
    if (refresh > 0.0f) m_thread.Post(refresh, [this, generation] { RefreshBanner(generation); });
}

void LocalAdNetwork::DisplayBanner() {
    std::unique_lock lock(m_mutex);
    // Does nothing before the load has finished; CompleteBannerLoad makes the banner visible by
    // itself, even if HideBanner was called meanwhile.
    if (!m_bannerLoaded || m_bannerVisible) return;
    m_bannerVisible = true;
    uint64_t generation = m_bannerGeneration;
    bool needsImpression = !m_bannerImpressionSent;
    lock.unlock();
    if (needsImpression)
        m_thread.Post(m_settings.bannerViewableSeconds, [this, generation] { RefreshBanner(generation); });
}

void LocalAdNetwork::HideBanner() {
    std::lock_guard lock(m_mutex);
    // The banner stays loaded, so DisplayBanner can bring it back without a new load.
    m_bannerVisible = false;
}

void LocalAdNetwork::DestroyBanner() {
    std::lock_guard lock(m_mutex);
    // Jobs already posted are not taken back; the new number makes them return without effect.
    ++m_bannerGeneration;
    m_bannerLoaded = false;
    m_bannerVisible = false;
    m_bannerImpressionSent = false;
    m_bannerPosition.reset();
    // RefreshBanner checks the generation and m_bannerLoaded before it uses this pointer, so it
    // may be null from here on.
    m_bannerFill = nullptr;
}

// --- impressions ---

void LocalAdNetwork::ReportImpression(const char* unit, const SimulatedInstance& instance,
                                      const std::string& placement) {
    // Call without m_mutex held, since it is locked below. One record is shared by the listeners
    // of the event.
    auto data = std::make_shared<ImpressionData>();
    data->adUnit = unit;
    data->placement = placement;
    data->adNetwork = instance.adNetwork;
    data->instanceName = instance.instanceName;
    data->instanceId = instance.instanceId;
    data->precision = instance.precision;
    data->country = m_settings.country;
    {
        std::lock_guard lock(m_mutex);
        char id[40];
        std::uniform_int_distribution<uint32_t> hex;
        // Random id in the form of a version 4 UUID: the masks force the third group to start with
        // 4 and the fourth with 8, 9, a or b, so 0x0abc becomes 4abc. Its 36 characters and the
        // terminator fit the buffer.
        std::snprintf(id, sizeof id, "%08x-%04x-%04x-%04x-%08x%04x", hex(m_random), hex(m_random) & 0xffff,
                      (hex(m_random) & 0x0fff) | 0x4000, (hex(m_random) & 0x3fff) | 0x8000, hex(m_random),
                      hex(m_random) & 0xffff);
        data->auctionId = id;
        if (instance.reportsRevenue) {
            // adUnit is a std::string, so these comparisons go by text and not by pointer.
            double ecpm = data->adUnit == AdUnits::Interstitial   ? instance.interstitialEcpm
                          : data->adUnit == AdUnits::RewardedVideo ? instance.rewardedEcpm
                                                                   : instance.bannerEcpm;
            double noise = std::uniform_real_distribution<double>(0.85, 1.15)(m_random);
            // eCPM is per thousand impressions, varied by up to 15 percent and rounded to seven
            // decimals. 11.2 with noise 1.03456 gives 0.011587072, reported as 0.0115871.
            double revenue = std::round(ecpm / 1000.0 * noise * 1e7) / 1e7;
            data->revenue = revenue;
            m_lifetimeRevenue += revenue;
            m_anyRevenue = true;
        }
        // Already includes this impression. It stays absent until some ad has reported revenue;
        // after that a house ad carries the running total but no revenue of its own.
        if (m_anyRevenue) data->lifetimeRevenue = m_lifetimeRevenue;
        ++m_impressions;
    }
    Events().OnImpressionSuccess.Raise(data);
}

// --- inspection ---

LocalAdNetwork::Status LocalAdNetwork::status() const {
    // One lock for the whole copy, so the fields belong to the same moment.
    std::lock_guard lock(m_mutex);
    Status s;
    s.initialised = m_initialised;
    s.consent = m_consent;
    s.metaData = m_metaData;
    s.paused = m_paused;
    // The raw flag: unlike IsInterstitialReady, it can be true while another interstitial is
    // showing.
    s.interstitialReady = m_interstitialReady;
    s.interstitialShowing = m_interstitialShowing;
    s.rewardedAvailable = m_rewardedAvailable;
    s.rewardedShowing = m_rewardedShowing;
    s.bannerLoaded = m_bannerLoaded;
    s.bannerVisible = m_bannerVisible;
    s.bannerPosition = m_bannerPosition;
    s.impressions = m_impressions;
    s.lifetimeRevenue = m_lifetimeRevenue;
    return s;
}

bool LocalAdNetwork::WaitUntilIdle(std::chrono::milliseconds timeout) { return m_thread.WaitUntilIdle(timeout); }

}  // namespace platform
