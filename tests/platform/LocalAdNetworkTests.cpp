// The local ad network: events from its own thread, fill and no-fill, the
// viewer's outcomes, banner life and impression records.
#include "platform/ads/AdMediation.h"
#include "platform/ads/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Records every event the service raises, with the thread it came from.
class EventLog {
public:
    // The handlers capture this and sit on process-wide events, so the log must outlive whatever
    // raises them. Tests therefore declare the log before the network: locals are destroyed in
    // reverse order, so the network goes first.
    EventLog() {
        auto& e = AdMediation::Events();
        Hook(e.OnSdkInitializationCompleted, "init");
        Hook(e.OnInterstitialAdReady, "i.ready");
        e.OnInterstitialAdLoadFailed.Subscribe([this](AdError error) {
            {
                // The error is stored before Add publishes the name, so a test woken by
                // i.loadFailed finds lastError already set. The inner scope releases the mutex
                // first, because Add locks it again and std::mutex is not recursive.
                std::lock_guard lock(mutex);
                lastError = error;
            }
            Add("i.loadFailed");
        });
        Hook(e.OnInterstitialAdShowSucceeded, "i.showSucceeded");
        Hook(e.OnInterstitialAdShowFailed, "i.showFailed");
        Hook(e.OnInterstitialAdOpened, "i.opened");
        Hook(e.OnInterstitialAdClosed, "i.closed");
        Hook(e.OnRewardedVideoAdOpened, "r.opened");
        Hook(e.OnRewardedVideoAdClosed, "r.closed");
        Hook(e.OnRewardedVideoAdStarted, "r.started");
        Hook(e.OnRewardedVideoAdEnded, "r.ended");
        Hook(e.OnRewardedVideoAdShowFailed, "r.showFailed");
        Hook(e.OnBannerAdLoaded, "b.loaded");
        Hook(e.OnBannerAdLoadFailed, "b.loadFailed");
        e.OnRewardedVideoAvailabilityChanged.Subscribe(
            [this](bool available) { Add(available ? "r.available" : "r.unavailable"); });
        e.OnRewardedVideoAdRewarded.Subscribe([this](Placement p) { Add("r.rewarded"); placement = p; });
        e.OnImpressionSuccess.Subscribe([this](std::shared_ptr<const ImpressionData> data) {
            {
                // Copies the record out of the shared pointer before the name is published, so a
                // test that waited for "impression" finds at least that many entries.
                std::lock_guard lock(mutex);
                impressions.push_back(*data);
            }
            Add("impression");
        });
    }
    // ClearAll drops every subscription, not just this log's, so two logs alive at once would not
    // work: the first to go would silence the other.
    ~EventLog() { AdMediation::Events().ClearAll(); }

    // Counts events since the log was created, not since the call, so an event that has already
    // arrived satisfies it at once. Waiting for a repeat therefore needs a higher count, as in
    // WaitFor("r.available", 2). Returns false when the timeout passes first.
    bool WaitFor(const std::string& name, int count = 1, std::chrono::milliseconds timeout = 3000ms) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] {
            return std::count(names.begin(), names.end(), name) >= count;
        });
    }
    // Returns a copy, so the caller can walk it while the service thread goes on adding names.
    std::vector<std::string> Names() {
        std::lock_guard lock(mutex);
        return names;
    }
    // Locks through Names, so it must not be called with mutex already held.
    int Count(const std::string& name) {
        auto n = Names();
        return static_cast<int>(std::count(n.begin(), n.end(), name));
    }
    std::set<std::thread::id> Threads() {
        std::lock_guard lock(mutex);
        return threads;
    }

    // Guards names, threads, impressions and lastError between the service thread and the test. It
    // is public because a test takes it to read lastError.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> names;
    std::set<std::thread::id> threads;
    std::vector<ImpressionData> impressions;
    Placement placement;
    AdError lastError;

private:
    // Accepts an event of whatever signature and drops its arguments; only the name, copied into
    // the handler, is recorded.
    template <typename... A>
    void Hook(ServiceEvent<A...>& event, std::string name) {
        event.Subscribe([this, name](A...) { Add(name); });
    }
    // Records the name together with the thread that raised the event. The notification comes
    // after the lock is released, so a woken waiter does not run straight into a held mutex.
    void Add(const std::string& name) {
        {
            std::lock_guard lock(mutex);
            names.push_back(name);
            threads.insert(std::this_thread::get_id());
        }
        changed.notify_all();
    }
};

// Delays of a few milliseconds keep the tests short, and rates of exactly 0 or 1 take chance out
// of the outcome: each load is filled, each video is watched to its end, and nothing is clicked. A
// test that needs another outcome changes just the field it is about.
LocalAdNetworkSettings Quick() {
    LocalAdNetworkSettings s;
    s.seed = 7;
    s.initSeconds = 0.002f;
    s.loadSecondsMin = 0.001f;
    s.loadSecondsMax = 0.004f;
    s.fillRate = 1.0f;
    s.interstitialViewSeconds = 0.005f;
    s.rewardedVideoSeconds = 0.01f;
    s.rewardedCompletionRate = 1.0f;
    s.clickRate = 0.0f;
    s.bannerRefreshSeconds = 0.0f;
    s.bannerViewableSeconds = 0.005f;
    return s;
}

const std::vector<std::string> kAllUnits = {AdUnits::Interstitial, AdUnits::RewardedVideo, AdUnits::Banner};

// rfind with position 0 can match only at the start, so it is a prefix test. "impression" does not
// begin with "i." and would be lost, so it is let through for that prefix alone; with "r." it
// stays out.
std::vector<std::string> Only(std::vector<std::string> names, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& n : names)
        if (n.rfind(prefix, 0) == 0 || (prefix == "i." && n == "impression")) out.push_back(n);
    return out;
}

}  // namespace

// The load follows Init without waiting for the init event, so the network has to accept a request
// made in that gap.
TEST(LocalAdNetwork, InterstitialCycleArrivesOnServiceThreadInOrder) {
    EventLog log;
    LocalAdNetwork network(Quick());
    network.SetConsent(true);
    network.SetMetaData("do_not_sell", "false");
    network.Init("app-key", {AdUnits::Interstitial});
    network.LoadInterstitial();
    ASSERT_TRUE(log.WaitFor("i.ready"));
    EXPECT_TRUE(network.IsInterstitialReady());

    network.ShowInterstitial();
    EXPECT_FALSE(network.IsInterstitialReady());  // taken by the show at once
    ASSERT_TRUE(log.WaitFor("i.closed"));
    // The whole filtered list is compared, so a repeated or extra interstitial event fails the
    // test just as a wrong order does.
    EXPECT_EQ(Only(log.Names(), "i."),
              (std::vector<std::string>{"i.ready", "i.opened", "i.showSucceeded", "impression", "i.closed"}));

    auto threads = log.Threads();
    // Looks at the threads of all recorded events, the init event included, not only those of the
    // show.
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "events must not arrive on the caller's thread";
    auto status = network.status();
    EXPECT_EQ(status.consent, std::optional<bool>(true));
    EXPECT_EQ(status.metaData.at("do_not_sell"), "false");
    EXPECT_EQ(status.impressions, 1);
}

TEST(LocalAdNetwork, RefusalsAreReportedAsErrors) {
    struct Case {
        const char* what;
        bool init;
        std::vector<std::string> units;
        float fill;
        int expectedCode;
    };
    // Each case leaves a single reason to refuse: no Init at all, an Init without the interstitial
    // unit, or a complete Init with a fill rate of 0. The error code has to tell them apart.
    const Case cases[] = {
        {"load before init", false, kAllUnits, 1.0f, AdErrorCodes::NotInitialised},
        {"unit not initialised", true, {AdUnits::Banner}, 1.0f, AdErrorCodes::AdUnitNotInitialised},
        {"no fill", true, kAllUnits, 0.0f, AdErrorCodes::NoFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log and network for each case, so that a failure recorded in the previous case
        // cannot satisfy the wait in this one.
        EventLog log;
        auto settings = Quick();
        settings.fillRate = c.fill;
        LocalAdNetwork network(settings);
        if (c.init) network.Init("key", c.units);
        network.LoadInterstitial();
        ASSERT_TRUE(log.WaitFor("i.loadFailed"));
        AdError error;
        {
            // The handler writes lastError on the service thread, so it is copied out under the
            // lock, which is released before the checks call into the network.
            std::lock_guard lock(log.mutex);
            error = log.lastError;
        }
        EXPECT_EQ(error.code, c.expectedCode);
        EXPECT_FALSE(error.description.empty());
        EXPECT_FALSE(network.IsInterstitialReady());
    }
}

TEST(LocalAdNetwork, ShowWithoutAdFailsAndOpensNothing) {
    EventLog log;
    LocalAdNetwork network(Quick());
    network.Init("key", kAllUnits);
    // An available video shows that Init has taken effect. No interstitial was requested, so the
    // refusal below comes from the missing ad and not from a missing Init.
    ASSERT_TRUE(log.WaitFor("r.available"));
    network.ShowInterstitial();
    ASSERT_TRUE(log.WaitFor("i.showFailed"));

    network.ShowRewardedVideo();
    network.ShowRewardedVideo();  // second one while the first plays
    ASSERT_TRUE(log.WaitFor("r.showFailed"));
    ASSERT_TRUE(log.WaitFor("r.closed"));
    // Counts that should stay at 0 or 1 prove something only when no work is pending, hence the
    // wait before them.
    ASSERT_TRUE(network.WaitUntilIdle());
    EXPECT_EQ(log.Count("i.opened"), 0);
    EXPECT_EQ(log.Count("r.opened"), 1);
}

TEST(LocalAdNetwork, RewardedVideoWatchedToTheEndRewardsAndComesBack) {
    EventLog log;
    LocalAdNetwork network(Quick());
    network.Init("key", kAllUnits);
    ASSERT_TRUE(log.WaitFor("r.available"));
    ASSERT_TRUE(network.IsRewardedVideoAvailable());
    network.ShowRewardedVideo();
    ASSERT_TRUE(log.WaitFor("r.available", 2));  // the next video loads by itself
    ASSERT_TRUE(network.WaitUntilIdle());

    auto names = Only(log.Names(), "r.");
    // Gives the index of the first occurrence. A name that never arrived gives names.size(), which
    // is past every real index.
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("r.unavailable"), at("r.opened"));
    EXPECT_LT(at("r.opened"), at("r.started"));
    EXPECT_LT(at("r.started"), at("r.ended"));
    // Reward and close are each compared with r.ended only; their order relative to each other is
    // left open.
    EXPECT_LT(at("r.ended"), at("r.rewarded"));
    EXPECT_LT(at("r.ended"), at("r.closed"));
    EXPECT_EQ(log.Count("r.rewarded"), 1);
    EXPECT_FALSE(log.placement.rewardName.empty());
    EXPECT_GT(log.placement.rewardAmount, 0);
}

TEST(LocalAdNetwork, SkippedRewardedVideoClosesWithoutReward) {
    EventLog log;
    auto settings = Quick();
    // A completion rate of 0 makes the viewer leave early, so neither r.ended nor r.rewarded may
    // appear although the video closes normally.
    settings.rewardedCompletionRate = 0.0f;
    LocalAdNetwork network(settings);
    network.Init("key", kAllUnits);
    ASSERT_TRUE(log.WaitFor("r.available"));
    network.ShowRewardedVideo();
    ASSERT_TRUE(log.WaitFor("r.closed"));
    ASSERT_TRUE(network.WaitUntilIdle());
    EXPECT_EQ(log.Count("r.rewarded"), 0);
    EXPECT_EQ(log.Count("r.ended"), 0);
}

TEST(LocalAdNetwork, BannerLoadsShowsAndCountsAViewableImpression) {
    EventLog log;
    LocalAdNetwork network(Quick());
    network.Init("key", {AdUnits::Banner});
    network.LoadBanner(AdBannerSize::Standard(), AdBannerPosition::Top);
    ASSERT_TRUE(log.WaitFor("b.loaded"));
    ASSERT_TRUE(log.WaitFor("impression"));
    auto status = network.status();
    EXPECT_TRUE(status.bannerLoaded);
    EXPECT_TRUE(status.bannerVisible);
    EXPECT_EQ(status.bannerPosition, std::optional(AdBannerPosition::Top));
    EXPECT_EQ(log.impressions.at(0).adUnit, "banner");

    // Hiding keeps the loaded banner, and DisplayBanner brings the same ad back without another
    // load. Both take effect in status() by the time they return.
    network.HideBanner();
    EXPECT_FALSE(network.status().bannerVisible);
    network.DisplayBanner();
    EXPECT_TRUE(network.status().bannerVisible);
    // Leaves time for a wrongly repeated impression to be recorded before the count is checked.
    ASSERT_TRUE(network.WaitUntilIdle());
    EXPECT_EQ(log.Count("impression"), 1) << "showing the same ad again is not a new impression";
}

TEST(LocalAdNetwork, BannerAtNoKnownPositionIsRefused) {
    EventLog log;
    LocalAdNetwork network(Quick());
    network.Init("key", {AdUnits::Banner});
    network.LoadBanner(AdBannerSize::Standard(), static_cast<AdBannerPosition>(0));
    ASSERT_TRUE(log.WaitFor("b.loadFailed"));
    EXPECT_FALSE(network.status().bannerLoaded);
}

TEST(LocalAdNetwork, BannerDestroyedWhileLoadingNeverArrives) {
    EventLog log;
    auto settings = Quick();
    // Equal bounds fix the load time at 20 ms, so DestroyBanner, called right after LoadBanner,
    // lands while the load is still pending.
    settings.loadSecondsMin = settings.loadSecondsMax = 0.02f;
    LocalAdNetwork network(settings);
    network.Init("key", {AdUnits::Banner});
    network.LoadBanner(AdBannerSize::Standard(), AdBannerPosition::Bottom);
    network.DestroyBanner();
    ASSERT_TRUE(network.WaitUntilIdle());
    EXPECT_EQ(log.Count("b.loaded"), 0);
    EXPECT_FALSE(network.status().bannerLoaded);
}

TEST(LocalAdNetwork, ImpressionsCarryPlausibleNetworkValues) {
    EventLog log;
    auto settings = Quick();
    // No viewing time, because the loop below goes through 80 complete shows.
    settings.interstitialViewSeconds = 0.0f;
    LocalAdNetwork network(settings);
    network.Init("key", {AdUnits::Interstitial});
    constexpr int kShows = 80;
    for (int i = 0; i < kShows; ++i) {
        network.LoadInterstitial();
        // The log keeps the events of earlier rounds, so round i has to wait for event number i +
        // 1; waiting for one would return at once from the second round on.
        ASSERT_TRUE(log.WaitFor("i.ready", i + 1));
        network.ShowInterstitial();
        ASSERT_TRUE(log.WaitFor("i.closed", i + 1));
    }
    std::map<std::string, const SimulatedInstance*> known;
    // Keyed by network name, so each impression can be held against the settings of the partner it
    // names.
    for (const auto& instance : LocalAdNetwork::Instances()) known[instance.adNetwork] = &instance;

    std::set<std::string> networks, auctions;
    double sum = 0.0;
    bool sawWithheld = false;
    for (const ImpressionData& d : log.impressions) {
        ASSERT_EQ(known.count(d.adNetwork), 1u) << d.adNetwork;
        const SimulatedInstance& instance = *known[d.adNetwork];
        EXPECT_EQ(d.adUnit, "interstitial");
        EXPECT_EQ(d.instanceName, instance.instanceName);
        EXPECT_EQ(d.country, "US");
        // 36 characters is the length of a UUID written as text: 32 hex digits and 4 hyphens.
        EXPECT_EQ(d.auctionId.size(), 36u);
        auctions.insert(d.auctionId);
        networks.insert(d.adNetwork);
        if (instance.reportsRevenue) {
            ASSERT_TRUE(d.revenue.has_value());
            // An eCPM is the price of a thousand impressions, so a thousandth of it is the price
            // of one. The check allows 16 percent either way: an eCPM of 10 gives 0.01, accepted
            // from 0.0084 to 0.0116.
            EXPECT_GE(*d.revenue, instance.interstitialEcpm / 1000.0 * 0.84);
            EXPECT_LE(*d.revenue, instance.interstitialEcpm / 1000.0 * 1.16);
            sum += *d.revenue;
        } else {
            // Revenue that a partner does not report must be absent, not zero, and so adds nothing
            // to sum.
            EXPECT_FALSE(d.revenue.has_value());
            sawWithheld = true;
        }
        // lifetimeRevenue is a running total that includes the current impression. After the first
        // paid one it is expected on withheld impressions too, with the total unchanged. The
        // tolerance covers floating-point rounding.
        if (sum > 0.0) {
            ASSERT_TRUE(d.lifetimeRevenue.has_value());
            EXPECT_NEAR(*d.lifetimeRevenue, sum, 1e-9);
        }
    }
    EXPECT_EQ(static_cast<int>(log.impressions.size()), kShows);
    // A set drops duplicates, so equal sizes mean that no auction id was used twice.
    EXPECT_EQ(auctions.size(), log.impressions.size());
    EXPECT_GE(networks.size(), 4u) << "the auction should be won by different partners";
    EXPECT_TRUE(sawWithheld);
}

TEST(AdMediation, UnsupportedPlatformSwitchesToTheRegisteredAgent) {
    // Starts from a shut-down mediation, so an agent or platform flag left by an earlier test does
    // not decide the result.
    AdMediation::Shutdown();
    AdMediationAgent* network = &AdMediation::Agent();
    EXPECT_NE(dynamic_cast<LocalAdNetwork*>(network), nullptr);

    int created = 0;
    AdMediation::SetUnsupportedPlatformAgentFactory([&] {
        ++created;
        return std::make_unique<UnsupportedPlatformAgent>();
    });
    AdMediation::SetUnsupportedPlatform();
    EXPECT_TRUE(AdMediation::IsPlatformUnsupported());
    AdMediationAgent& simulated = AdMediation::Agent();
    // Only addresses are compared here; network is not dereferenced once the switch has been made.
    EXPECT_NE(&simulated, network);
    EXPECT_EQ(&AdMediation::Agent(), &simulated);
    // Two Agent calls gave the same object and the factory ran once, so the agent is built on
    // first need and then kept.
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(simulated.IsInterstitialReady());

    // The factory captures the local variable created by reference, so it has to be removed before
    // the test returns.
    AdMediation::SetUnsupportedPlatformAgentFactory(nullptr);
    AdMediation::Shutdown();
    EXPECT_FALSE(AdMediation::IsPlatformUnsupported());
}
