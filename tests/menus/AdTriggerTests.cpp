// The game's own ad triggers on the simulated ads: the boarding interstitial of
// the free game and its clock, rewarded videos asked for when none is ready,
// the banner that waits for the first loaded ad, and the remote block of ad
// switches with bad values in it.
#include "EconomyScene.h"

#include "game/ads/AdvertisingBanner.h"
#include "game/ads/AdvertisingHelper.h"
#include "game/missionflow/MissionCurrentData.h"
#include "player/AdvertisingHelperLink.h"
#include "shop/RewardVideoButton.h"

#include "platform/remoteconfig/LocalFileConfigBackend.h"
#include "platform/remoteconfig/RemoteConfigClient.h"
#include "sdk/ads/Advertising.h"
#include "sdk/ads/FakeAdsAgent.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/storage/DataFolder.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using namespace engine;
using namespace saltmarrow;
using namespace menutest;
using Ostrel::Ads::AdBoolCallback;
using Ostrel::Ads::Advertising;

namespace {

// Adds nothing to EconomyScene but a suite name, which the fixture also puts into the file name of
// the analytics database.
class AdTriggers : public EconomyScene {};

// ---------------------------------------------------------------- boarding a boat in the free game

TEST_F(AdTriggers, BoardingInTheFreeGameAsksForAnInterstitialOncePerPeriodAndNeverInAMission) {
    struct Case {
        const char* what;
        bool switchOn;
        int mission;
        std::vector<float> requests;  // seconds after the first pass
    };
    // The times count from the pass that starts the clock, not from the start of the run. An empty
    // list means the trigger has to stay silent for the whole run.
    const Case cases[] = {
        {"free game, switch on", true, 0, {120, 240}},
        {"during a mission", true, 4, {}},
        {"switch off", false, 0, {}},
    };
    StartAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero stands for a clock that has not started. Without this the time stamped by the first
        // case would carry over and fail the zero check of the two silent cases.
        AdvertisingHelper::lastShowTime = 0;
        Switches().interstitial_on_vehicleenter_infreerun = c.switchOn;
        MissionCurrentData::GetOrCreate()->current = c.mission;
        interstitialsShown = 0;
        // The touch controls consult the trigger on every frame the board button is up.
        const float start = Time::time();
        std::vector<float> requests;
        float lastSeen = AdvertisingHelper::lastShowTime;
        // At 60 frames a second this is 260 s of game time: long enough for the requests at 120 s
        // and 240 s, too short for a third at 360 s.
        for (int frame = 0; frame < 260 * 60; ++frame) {
            AdvertisingHelperLink::ShowInterstitialOnEnterVehicle();
            // The first pass stamps lastShowTime without asking for an ad. Taking that stamp as
            // the last one seen keeps it from being recorded as a request on the next frame.
            if (frame == 0) {
                EXPECT_FALSE(interstitialsShown) << "the first pass only starts the clock";
                lastSeen = AdvertisingHelper::lastShowTime;
            } else if (AdvertisingHelper::lastShowTime != lastSeen) {
                // A request is recognised by lastShowTime moving, so it is noted even if no ad
                // came up. The count of shown ads is compared separately below.
                lastSeen = AdvertisingHelper::lastShowTime;
                requests.push_back(Time::time() - start);
            }
            Step(1);
            // interstitialsShown is not set back within a case, so after the first ad this runs on
            // every frame. CloseInterstitial just returns false when nothing is showing.
            if (interstitialsShown) CloseInterstitial();
        }
        ASSERT_EQ(requests.size(), c.requests.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            // A request has to come after its period has fully passed and within 0.1 s of it,
            // which is six frames. The second is measured from the start too, so the lateness of
            // both periods has to fit in that margin.
            EXPECT_GT(requests[i], c.requests[i]) << "request " << i;
            EXPECT_LT(requests[i], c.requests[i] + 0.1f) << "request " << i;
        }
        EXPECT_EQ(interstitialsShown, static_cast<int>(c.requests.size())) << "each request was shown";
        if (c.requests.empty()) {
            EXPECT_EQ(AdvertisingHelper::lastShowTime, 0.0f) << "the clock starts only while free roaming with the switch on";
        }
    }
}

TEST_F(AdTriggers, AFreshRuntimeStartsTheBoardingClockAgain) {
    StartAds();
    Switches().interstitial_on_vehicleenter_infreerun = true;
    MissionCurrentData::GetOrCreate()->current = 0;
    // Moves game time off zero, so that the stamp of the first pass can be told from the reset
    // value.
    Step(30);
    AdvertisingHelperLink::ShowInterstitialOnEnterVehicle();
    ASSERT_GT(AdvertisingHelper::lastShowTime, 0.0f) << "the first pass starts the clock";
    // The stamp is a point in game time. Kept over a restart it would lie ahead of the new clock,
    // and the time since the last ad would come out negative.
    ResetRegistry::ResetAll();  // what "back to a fresh runtime" walks; game time starts again at zero
    EXPECT_EQ(AdvertisingHelper::lastShowTime, 0.0f);
}

// ---------------------------------------------------------------- a rewarded video when none is ready

TEST_F(AdTriggers, ARewardedVideoAskedForWhenNoneIsReadyAnswersFalseAtOnceAndShowsNothing) {
    // The two rounds reach "none ready" in different ways: first with no ads manager at all, then
    // with one whose video has just been used up.
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "a video was shown moments ago" : "the ads manager has not started");
        // Each round loads the menu again, so the failure panel opened in the first round cannot
        // satisfy the check in the second.
        Load("Menu");
        if (started) {
            StartAds();
            Advertising::ShowRewardedVideo();
            Step(2);
            FinishVideo(true);
            // The video that used up the stock was counted as well. From here the counter covers
            // just the request under test.
            videosShown = 0;
        }
        // The precondition of the whole round: with a video ready, the calls below would take the
        // other path and prove nothing.
        ASSERT_FALSE(AdvertisingHelper::IsRewardedReady());
        std::vector<bool> answers;
        AdvertisingHelper::ShowRewardedVideo(AdBoolCallback::Bind(this, "probe", [&](bool earned) { answers.push_back(earned); }));
        // No frame runs between the request and this check, so the answer has to come from inside
        // the call and not through the queue.
        EXPECT_EQ(answers, std::vector<bool>{false}) << "answered before returning";
        // The menu's button tells the player at once.
        Find("/MenuCanvas/MainMenuPanel/RewardedVideo")->GetComponent<RewardVideoButton>()->ShowRewardedVideo();
        EXPECT_TRUE(Find("/MenuCanvas/RewardedVideoStatement/Failure")->activeInHierarchy());
        // Thirty more frames give a late video or a second answer the chance to turn up before the
        // counts are checked.
        Step(30);
        EXPECT_EQ(ShownVideo(), nullptr);
        EXPECT_EQ(videosShown, 0);
        EXPECT_EQ(answers.size(), 1u) << "the callback is not kept for a later video";
    }
}

// ---------------------------------------------------------------- the banner

TEST_F(AdTriggers, ABannerEnabledBeforeTheFirstAdLoadsShowsWithinASecondOfThatLoad) {
    GameObject* holder = GameObject::Create("Banner");
    auto* banner = holder->AddComponent<AdvertisingBanner>();
    // The banner is enabled and runs for thirty frames with no ads manager, so it has to keep
    // looking for a loaded ad instead of deciding once.
    Step(30);
    EXPECT_FALSE(banner->shown()) << "nothing is loaded before the ads manager starts";
    StartAds();
    // -1 means "not seen yet". The loop stops at the first frame with a visible banner, or after
    // ten seconds' worth of frames, and the asserts below tell which of the two is missing.
    double loadedAt = -1, shownAt = -1;
    for (int frame = 0; frame < 10 * 60 && shownAt < 0; ++frame) {
        Step(1);
        // Readiness of an interstitial marks the first loaded ad. It is looked at before the
        // banner in the same frame, so a banner that comes up at once gives equal times, which the
        // check below accepts.
        if (loadedAt < 0 && Advertising::IsInterstitialReady(true)) loadedAt = Time::unscaledTimeAsDouble();
        const auto* agent = Ostrel::Ads::FakeAdsAgent::Active();
        if (agent && agent->spawnedBanner && agent->spawnedBanner->activeSelf()) shownAt = Time::unscaledTimeAsDouble();
    }
    ASSERT_GE(loadedAt, 0) << "the first interstitial never loaded";
    ASSERT_GE(shownAt, 0) << "the banner never showed";
    EXPECT_GE(shownAt, loadedAt);
    // One second for the wait plus two frames of slack, about 1.033 s in all.
    EXPECT_LE(shownAt - loadedAt, 1.0 + 2.0 / 60.0);
    EXPECT_TRUE(banner->shown());
    // Disabled: the banner goes away.
    holder->SetActive(false);
    Step(1);
    // Active() and spawnedBanner are used without a null check because the assert on shownAt has
    // already shown that both exist.
    EXPECT_FALSE(Ostrel::Ads::FakeAdsAgent::Active()->spawnedBanner->activeSelf());
}

// ---------------------------------------------------------------- the remote block with bad values

class RemoteSwitches : public AdTriggers {
protected:
    void SetUp() override {
        AdTriggers::SetUp();
        configFile = DataFolder::persistentDataPath() / "ad-switches-remote.json";
        client = std::make_unique<platform::RemoteConfigClient>(
            std::make_unique<platform::LocalFileConfigBackend>(configFile), [] { return int64_t{1'700'000'000'000}; });
        // The service is handed over as a plain pointer and the fixture keeps the ownership, so
        // the client has to outlive its registration.
        Ostrel::Fire::RemoteSettingsBase::SetService(client.get());
    }
    void TearDown() override {
        // Detached before the client is destroyed, so the settings layer is not left with a
        // dangling pointer. The file goes after the client that reads it.
        Ostrel::Fire::RemoteSettingsBase::SetService(nullptr);
        client.reset();
        std::error_code ignored;
        std::filesystem::remove(configFile, ignored);
        AdTriggers::TearDown();
    }
    /// The remote configuration holds `block` under the block's key, fetched and activated.
    void Publish(const std::string& block) {
        // The block is stored as a text inside the outer JSON, so even a malformed block leaves
        // the file itself well formed. The temporary stream closes at the end of the statement,
        // which puts the whole file on disk before the fetch.
        std::ofstream(configFile) << nlohmann::json{{"AdvertisingSettings", block}}.dump();
        // Atomic, so that the callbacks may come from another thread. The wait ends on 2 only: if
        // the fetch reported after the activation, step would end at 1 and the assert would fail.
        std::atomic<int> step{0};
        client->FetchAsync(std::chrono::seconds(0), [&] { step = 1; });
        client->ActivateAsync([&](bool) { step = 2; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (step != 2 && std::chrono::steady_clock::now() < deadline) {
            // The loop ticks frames as well as sleeping, so callbacks delivered through the frame
            // loop get their turn.
            FrameLoop::Tick();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ASSERT_EQ(step, 2);
    }
    std::filesystem::path configFile;
    std::unique_ptr<platform::RemoteConfigClient> client;
};

TEST_F(RemoteSwitches, WrongKindsKeepTheBlockAsItWasAndOutOfRangeValuesFallBackToTheirDefaults) {
    using nlohmann::json;
    // The defaults come from a fresh block, so the table lists just the differences and a changed
    // default needs no edit here.
    const json defaults = json::parse(AdvertisingSettings().GetJson());
    struct Case {
        const char* what;
        std::string remote;
        json expected;       // members that differ from the defaults afterwards
        const char* line;    // what the log says ("" for nothing)
    };
    // A wrong kind rejects the whole block: with 3 and "two", the 3 is dropped too. A value out of
    // range falls back alone: with a level of -2, interstitial_on_loading is still applied.
    // 4294967296 is 2 to the 32nd, which cut to 32 bits would pass as 0, so it has to be refused
    // as a wrong kind.
    const Case cases[] = {
        {"good values", R"({"interstitial_from_level": 3, "interstitial_every_x_games": 2, "interstitial_on_pause": true})",
         {{"interstitial_from_level", 3}, {"interstitial_every_x_games", 2}, {"interstitial_on_pause", true}}, ""},
        {"a text for a number", R"({"interstitial_from_level": "three"})", json::object(), "interstitial_from_level"},
        {"one bad member spoils the whole block", R"({"interstitial_from_level": 3, "interstitial_every_x_games": "two"})",
         json::object(), "interstitial_every_x_games"},
        {"a number for a switch", R"({"rewarded_equipment_enabled": 1})", json::object(), "rewarded_equipment_enabled"},
        {"a text for a switch", R"({"banner_in_game": "true"})", json::object(), "banner_in_game"},
        {"an integer past the int range", R"({"free_run_interstitial_period": 4294967296})", json::object(),
         "free_run_interstitial_period"},
        {"a fraction for a count", R"({"interstitial_every_x_games": 2.5})", json::object(), "interstitial_every_x_games"},
        {"not an object", R"([1, 2, 3])", json::object(), "not a JSON object"},
        {"malformed", R"({"interstitial_from_level": )", json::object(), "malformed"},
        {"a negative level", R"({"interstitial_from_level": -2, "interstitial_on_loading": true})",
         {{"interstitial_on_loading", true}}, "interstitial_from_level = -2"},
        {"a negative period", R"({"free_run_interstitial_period": -120})", json::object(), "free_run_interstitial_period = -120"},
        {"a refresh period of zero", R"({"rewarded_item_refresh_period": 0})", json::object(), "rewarded_item_refresh_period = 0"},
        {"a negative interval", R"({"interstitial_every_x_games": -1})", json::object(), "interstitial_every_x_games = -1"},
        {"an interval of zero is a setting", R"({"interstitial_every_x_games": 0})", {{"interstitial_every_x_games", 0}}, ""},
        {"unknown members are ignored", R"({"interstitial_on_mars": true, "rewarded_equipment_enabled": true})",
         {{"rewarded_equipment_enabled", true}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto block = std::make_shared<AdvertisingSettings>();
        block->Init();
        // Published before the log capture starts, so warnings from fetching do not count towards
        // the case.
        Publish(c.remote);
        LogCapture log(LogLevel::Warning);
        block->Setup();
        EXPECT_EQ(AdvertisingSettings::instance, block) << "the block is the one in use after its setup";
        json expected = defaults;
        // update() replaces the listed members and leaves the others at their defaults, so the
        // comparison also catches a member that changed without being asked to.
        expected.update(c.expected);
        EXPECT_EQ(json::parse(block->GetJson()), expected);
        // An empty text means the block has to be applied without a single warning or error.
        if (*c.line) EXPECT_TRUE(log.Contains(c.line, LogLevel::Warning)) << c.line;
        else EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
    }

    // A bad update after a good one keeps the good values: nothing already applied is lost.
    auto block = std::make_shared<AdvertisingSettings>();
    block->Init();
    Publish(R"({"interstitial_from_level": 3, "interstitial_every_x_games": 2})");
    block->Setup();
    // false is a wrong kind for a level, so the second block is refused as a whole and the 3 and 2
    // of the first one stay.
    Publish(R"({"interstitial_from_level": false})");
    block->Setup();
    EXPECT_EQ(AdvertisingSettings::Current().interstitial_from_level, 3);
    EXPECT_EQ(AdvertisingSettings::Current().interstitial_every_x_games, 2);
}

}  // namespace
