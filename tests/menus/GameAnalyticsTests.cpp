// The in-game analytics and the interstitials around missions, heard from the
// shipped listener object as the mission flow raises its class-wide events,
// with the events read back from the analytics store.
#include "EconomyScene.h"

#include "game/analytics/AdvertisingEventsListener.h"
#include "game/analytics/CurrencyAnalytics.h"
#include "game/analytics/MissionDataAnalytics.h"
#include "game/analytics/RewardedVideoAnalytics.h"
#include "game/analytics/WindowsAnalytics.h"
#include "game/missionflow/GameManager.h"
#include "game/missionflow/MissionCurrentData.h"

#include "sdk/ads/Advertising.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/GameAnalyticsSettings.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/storage/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <thread>

using namespace engine;
using namespace saltmarrow;
using namespace menutest;
using nlohmann::json;
using Ostrel::Ads::Advertising;

namespace {

// The first three are raised as GameManager's class-wide events; the last two call
// MissionDataAnalytics directly.
enum class Happens { Loading, Completed, Failed, SelectedInMenu, BoatStolen };

class GameAnalytics : public EconomyScene {
protected:
    GameObject* listeners = nullptr;

    // The base fixture comes first, so analytics is ready before the listeners are created. The
    // frame at the end lets the new object settle before a test raises its first event.
    void SetUp() override {
        EconomyScene::SetUp();
        listeners = Instantiate(AssetDatabase::LoadPrefab("Resources/Prefabs/Analytics/GameAnalytics"));
        ASSERT_NE(listeners, nullptr);
        ASSERT_NE(listeners->GetComponent<AdvertisingEventsListener>(), nullptr);
        Step(1);
    }
    /// What the mission flow (or a scene binding) raises for mission `id`.
    static void Raise(int id, Happens what) {
        // The events carry no mission number, so the record has to be set before the event is
        // raised.
        MissionCurrentData::GetOrCreate()->current = id;
        switch (what) {
            case Happens::Loading: GameManager::OnMissionLoading.Invoke(); break;
            case Happens::Completed: GameManager::OnMissionCompleted.Invoke(); break;
            case Happens::Failed: GameManager::OnMissionFailed.Invoke(); break;
            case Happens::SelectedInMenu: MissionDataAnalytics::OnMissionSelectInMenu(); break;
            case Happens::BoatStolen: MissionDataAnalytics::CarStealMission("boat"); break;
        }
    }
    /// The stored events since `from`, as "name {parameters}".
    std::vector<std::string> Since(size_t from) {
        // The store is read oldest first and only grows during a test, so skipping the first
        // `from` entries leaves the new ones. Empty parameters are left out, and dump() writes
        // keys in alphabetical order, which allows comparing whole texts.
        std::vector<std::string> out;
        const auto events = StoredEvents();
        for (size_t i = from; i < events.size(); ++i) {
            const json p = json::parse(events[i].paramsJson);
            out.push_back(events[i].name + (p.empty() ? "" : " " + p.dump()));
        }
        return out;
    }
    // Reading the store waits for the queue and the writer, so events still on their way are
    // counted as old and not blamed on the next step.
    size_t Stored() { return StoredEvents().size(); }
};

// ---------------------------------------------------------------- mission steps and the funnel

TEST_F(GameAnalytics, MissionStepsAreLoggedUpToTheMaximumLevelWithUniqueOncePerInstall) {
    struct Case {
        const char* what;
        int mission;
        Happens happens;
        int maximum, funnelFrom, funnelTo;
        std::vector<std::string> logged;
    };
    // The order of the rows matters, because the once-per-install markers carry over: the second
    // completion of mission 2 has no "unique" since the first one spent it. Mission 5 completed
    // above the maximum spends none, so the later row with the maximum raised to 5 still gets it.
    // Steps and funnel are limited separately, which is why mission 5 can log a funnel step alone.
    const Case cases[] = {
        {"the first completion of mission 2", 2, Happens::Completed, 3, 3, 3,
         {R"(Mission_02 {"step":"complete","unique":"complete"})"}},
        {"the second completion of mission 2", 2, Happens::Completed, 3, 3, 3, {R"(Mission_02 {"step":"complete"})"}},
        {"mission 2 failed is a step of its own", 2, Happens::Failed, 3, 3, 3,
         {R"(Mission_02 {"step":"failed","unique":"failed"})"}},
        {"mission 3 loading, the only funnel mission by default", 3, Happens::Loading, 3, 3, 3,
         {R"(Mission_03 {"step":"loading","unique":"loading"})", "FunnelInMissionStep0_loading"}},
        {"mission 3 completed", 3, Happens::Completed, 3, 3, 3,
         {R"(Mission_03 {"step":"complete","unique":"complete"})", "FunnelInMissionStep0_complete"}},
        {"a failure is no funnel step", 3, Happens::Failed, 3, 3, 3, {R"(Mission_03 {"step":"failed","unique":"failed"})"}},
        {"mission 5 above the maximum level", 5, Happens::Loading, 3, 3, 3, {}},
        {"mission 5 above the maximum, inside a funnel of 3 to 6", 5, Happens::Loading, 3, 3, 6,
         {"FunnelInMissionStep2_loading"}},
        {"mission 5 completed inside a funnel of 3 to 6", 5, Happens::Completed, 3, 3, 6, {"FunnelInMissionStep2_complete"}},
        {"mission 5 with the maximum raised", 5, Happens::Completed, 5, 3, 3,
         {R"(Mission_05 {"step":"complete","unique":"complete"})"}},
        {"mission 12 writes two digits", 12, Happens::Loading, 40, 3, 3, {R"(Mission_12 {"step":"loading","unique":"loading"})"}},
        {"chosen in the menu", 1, Happens::SelectedInMenu, 3, 3, 3,
         {R"(Mission_01 {"step":"select_in_menu","unique":"select_in_menu"})"}},
        {"a boat stolen", 1, Happens::BoatStolen, 3, 3, 3, {R"(Mission_01 {"step":"enter_car","unique":"enter_car"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::AnalyticsSettings::maximum_level_to_analyze = c.maximum;
        ::AnalyticsSettings::mission_funnel_step_from = c.funnelFrom;
        ::AnalyticsSettings::mission_funnel_step_to = c.funnelTo;
        // Taken after the limits are set and before the event, so the comparison covers exactly
        // what this row logged.
        const size_t from = Stored();
        Raise(c.mission, c.happens);
        EXPECT_EQ(Since(from), c.logged);
    }
    // A step is named for the mission it was logged for, even when the record has
    // moved on to the next mission before the queue runs.
    ::AnalyticsSettings::ResetLimits();
    const size_t from = Stored();
    // Since() is what drains the queue, so the record already says 2 when the logging work runs.
    // The table used mission 1 just for the menu and boat steps, so its completion is still
    // unique.
    Raise(1, Happens::Completed);
    MissionCurrentData::GetOrCreate()->current = 2;
    EXPECT_EQ(Since(from), (std::vector<std::string>{R"(Mission_01 {"step":"complete","unique":"complete"})"}));
}

TEST_F(GameAnalytics, TheFunnelCountsFromItsFirstMission) {
    struct Case {
        int mission;
        Happens happens;
        int from, to;
        const char* logged;  // "" for nothing
    };
    // The step number is the mission minus the first funnel mission: 5 in a funnel from 3 gives
    // step 2. Both ends belong to the funnel, so 3 to 3 is a single mission, while 2 and 7 fall
    // outside 3 to 6. Failures log nothing even inside it.
    const Case cases[] = {
        {3, Happens::Loading, 3, 3, "FunnelInMissionStep0_loading"},
        {3, Happens::Completed, 3, 3, "FunnelInMissionStep0_complete"},
        {3, Happens::Failed, 3, 3, ""},
        {5, Happens::Loading, 3, 6, "FunnelInMissionStep2_loading"},
        {5, Happens::Completed, 3, 6, "FunnelInMissionStep2_complete"},
        {7, Happens::Completed, 3, 6, ""},
        {2, Happens::Completed, 3, 6, ""},
    };
    ::AnalyticsSettings::maximum_level_to_analyze = 0;  // mission steps out of the way
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mission) + " from " + std::to_string(c.from) + " to " + std::to_string(c.to));
        ::AnalyticsSettings::mission_funnel_step_from = c.from;
        ::AnalyticsSettings::mission_funnel_step_to = c.to;
        const size_t from = Stored();
        Raise(c.mission, c.happens);
        // An empty text becomes an empty list, so a row without an event also fails if anything at
        // all was logged.
        EXPECT_EQ(Since(from), *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
    }
}

TEST_F(GameAnalytics, NothingIsLoggedBeforeAnalyticsIsReadyAndNoMarkerIsSpent) {
    // Closes the gate that SetUp opened, so the two events below meet analytics that is not ready.
    Ostrel::Fire::Analytics::ResetForNewRun();
    Raise(2, Happens::Completed);
    Raise(3, Happens::Loading);
    // The queue is emptied while analytics is still closed. Otherwise work queued by the early
    // events could run after Init and be logged as if it had come later.
    DrainQueue();
    Ostrel::Fire::Analytics::Init();
    const size_t from = Stored();
    // Repeats a step already raised above. Had that attempt spent its marker, "unique" would be
    // missing here.
    Raise(2, Happens::Completed);
    EXPECT_EQ(Since(from), (std::vector<std::string>{R"(Mission_02 {"step":"complete","unique":"complete"})"}))
        << "the first step logged is still the unique one";
}

// ---------------------------------------------------------------- interstitials around missions

TEST_F(GameAnalytics, InterstitialsFollowMissionsAsTheCadenceSettingsSay) {
    struct Case {
        const char* what;
        int fromLevel, every;
        bool onComplete, onFailed, onLoading;
        std::vector<Happens> missions;
        std::vector<bool> interstitial;  // after each
        int counted;                     // missions counted for the pacing
    };
    // Completions and failures share one count: from 3 and every 2, seven mission ends show ads at
    // the 3rd, 5th and 7th. Loading is not counted, so the six events of the first row count as 4.
    // An end whose switch is off is not counted either: two completions and a failure with
    // completions off count as 1.
    const Case cases[] = {
        {"defaults: after every completed and failed mission, none at loading", 1, 1, true, true, false,
         {Happens::Loading, Happens::Completed, Happens::Loading, Happens::Failed, Happens::Completed, Happens::Failed},
         {false, true, false, true, true, true}, 4},
        {"from the third mission, every second one", 3, 2, true, true, false,
         {Happens::Completed, Happens::Failed, Happens::Completed, Happens::Completed, Happens::Failed, Happens::Completed,
          Happens::Completed},
         {false, false, true, false, true, false, true}, 7},
        {"completions switched off", 1, 1, false, true, false, {Happens::Completed, Happens::Failed, Happens::Completed},
         {false, true, false}, 1},
        {"failures switched off", 1, 1, true, false, false, {Happens::Failed, Happens::Completed}, {false, true}, 1},
        {"at loading when switched on, uncounted", 1, 1, true, true, true, {Happens::Loading, Happens::Loading},
         {true, true}, 0},
        {"an interval of zero: only the first level", 2, 0, true, true, false,
         {Happens::Completed, Happens::Completed, Happens::Completed, Happens::Completed}, {false, true, false, false}, 4},
    };
    StartAds();
    Advertising::SetTimeLimitInterstitial(0);  // the pacing here, not the ads manager's own limit
    auto* listener = listeners->GetComponent<AdvertisingEventsListener>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The listener and the switch block serve all the cases, so the count and all five
        // settings are set afresh for each.
        listener->MissionsPlayed = 0;
        AdvertisingSettings& s = Switches();
        s.interstitial_from_level = c.fromLevel;
        s.interstitial_every_x_games = c.every;
        s.interstitial_on_complete = c.onComplete;
        s.interstitial_on_failed = c.onFailed;
        s.interstitial_on_loading = c.onLoading;
        std::vector<bool> shown;
        for (Happens h : c.missions) {
            // Waiting for a loaded ad makes a missing interstitial mean that the pacing refused
            // it, not that nothing was ready.
            ASSERT_TRUE(StepUntil([] { return Advertising::IsInterstitialReady(true); }, 600)) << "no interstitial loaded";
            interstitialsShown = 0;
            // The mission number stays 4 throughout: the pacing goes by how many missions were
            // played, not by which one.
            Raise(4, h);
            Step(2);
            shown.push_back(interstitialsShown > 0);
            if (interstitialsShown) {
                // Closed before the next mission, so an ad still on screen cannot stand in the way
                // of the following one.
                ASSERT_TRUE(StepUntil([] { return CloseInterstitial(); }));
            }
        }
        EXPECT_EQ(shown, c.interstitial);
        EXPECT_EQ(listener->MissionsPlayed, c.counted);
    }
    // The count outlives the listener through the store, and comes back with it.
    listener->MissionsPlayed = 6;
    // Deactivating the object is what writes the count to the store.
    listeners->SetActive(false);
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertisingEventsListener::kMissionsPlayedKey, 0), 6);
    // Clears the count in memory, so the 6 read after reactivating can only have come from the
    // store.
    listener->MissionsPlayed = 0;
    listeners->SetActive(true);
    EXPECT_EQ(listener->MissionsPlayed, 6);
}

// StartAds is left out on purpose of the case: the listener hears the events with no ads manager
// in the scene. Completions and failures would otherwise count, so the 0 shows that the missing
// manager is noticed before the count goes up.
TEST_F(GameAnalytics, WithoutTheAdsManagerAMissionsEndSaysSoAndCountsNothing) {
    LogCapture log;
    Raise(2, Happens::Completed);
    Raise(2, Happens::Failed);
    Raise(2, Happens::Loading);
    EXPECT_TRUE(log.Contains("[ADS] null instance"));
    EXPECT_EQ(listeners->GetComponent<AdvertisingEventsListener>()->MissionsPlayed, 0);
}

// ---------------------------------------------------------------- the class-wide loggers

TEST_F(GameAnalytics, TheLoggersSkipEmptyNamesAndAmountsOfZeroOrLessFromAnyThread) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* logged;  // "" for nothing
    };
    // Each pair sets a valid call beside one to be skipped: an empty window name, or an amount of
    // 0 or -5. The currency name "cash" is added by the logger, not passed in by the caller.
    const Case cases[] = {
        {"a window opened", [] { WindowsAnalytics::Showed("shop"); }, R"(window {"opened":"shop"})"},
        {"a window closed", [] { WindowsAnalytics::Closed("shop"); }, R"(window {"closed":"shop"})"},
        {"a window with no name opened", [] { WindowsAnalytics::Showed(""); }, ""},
        {"a window with no name closed", [] { WindowsAnalytics::Closed(""); }, ""},
        {"money earned", [] { CurrencyAnalytics::Earn(250, "Mission"); },
         R"(earn_virtual_currency {"currency":250,"source":"Mission","virtual_currency_name":"cash"})"},
        {"nothing earned", [] { CurrencyAnalytics::Earn(0, "Mission"); }, ""},
        {"a negative amount earned", [] { CurrencyAnalytics::Earn(-5, "Mission"); }, ""},
        {"money spent", [] { CurrencyAnalytics::Spend(1100, "Pistol Musket"); },
         R"(spend_virtual_currency {"currency":1100,"source":"Pistol Musket","virtual_currency_name":"cash"})"},
        {"nothing spent", [] { CurrencyAnalytics::Spend(0, "Pistol Musket"); }, ""},
        {"an offered item", [] { RewardedVideoAnalytics::BonusEquipmentLogImpression("Godmode"); },
         R"(rw_impression {"item":"Godmode"})"},
        {"a watched item", [] { RewardedVideoAnalytics::BonusEquipmentLogWatched("Godmode"); }, R"(rw_watched {"item":"Godmode"})"},
    };
    for (const Case& c : cases) {
        // Every call runs once on the main thread and once on another, and both have to store the
        // same event.
        for (const bool otherThread : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (otherThread ? " on another thread" : ""));
            const size_t from = Stored();
            // Joined at once, so the call has returned before the frames below run and the queue
            // is drained.
            if (otherThread) std::thread(c.call).join();
            else c.call();
            Step(2);
            EXPECT_EQ(Since(from), *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
        }
    }
    // Scene changes are heard by the same listener object.
    const size_t from = Stored();
    // The listener object was created before this load, so it has to survive the scene change to
    // report it. The exact comparison also shows that opening the menu logs nothing else.
    Load("Menu");
    Step(2);
    EXPECT_EQ(Since(from), (std::vector<std::string>{R"(scene_loaded {"sceneName":"Menu"})"}));
}

}  // namespace
