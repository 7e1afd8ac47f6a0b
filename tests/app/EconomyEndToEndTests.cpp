// The economy in the running game with the simulated ads, played through the screen: mission 1
// delivered and followed by the interstitial the settings ask for, the menu's shop refusing and
// then selling a permanent item for the money the rewards brought (the mission, the menu's
// video, a week of daily rewards on an advanced clock), each with its sound; the analytics store
// holding what happened in order, once each; and a changed remote ad cadence reaching the running
// game, where it decides whether the next missions are followed by an interstitial.
#include "tests/support/Eventually.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr const char* kCalendar = "/MenuCanvas/MainMenuPanel/DailyRewards";
constexpr double kDay = 24 * 3600.0;

class Economy : public testsupport::GameDriver {
public:
    explicit Economy(GameProcess& game) : GameDriver(game), m_game(game) {}

    json Call(const std::string& object, const std::string& component, const std::string& operation,
              json args = json::array()) {
        return Ask({{"cmd", "call"}, {"object", object}, {"component", component}, {"operation", operation},
                    {"args", std::move(args)}})["result"];
    }
    template <typename F>
    bool StepUntil(int frames, F done) {
        for (int i = 0; i < frames; i += 6) {
            if (done()) return true;
            Step(6);
        }
        return done();
    }
    size_t Count(const char* component) { return Find({{"component", component}}).size(); }
    /// The simulated interstitial on screen (a copy waits hidden from each load on).
    std::string ShowingInterstitial() {
        const json copies = Find({{"component", "FakeInterstitialAd"}});
        for (const json& c : copies)
            if (Call(c["path"], "FakeInterstitialAd", "IsShowing") == true) return c["path"];
        return "";
    }
    bool InterstitialShowing() { return !ShowingInterstitial().empty(); }
    /// The simulated banner is on screen.
    bool BannerShown() {
        const json banner = Find({{"component", "FakeBannerAd"}});
        return !banner.empty() && banner[0].value("active", false);
    }
    int Money() { return Call("/DataManager", "DataManager", "money").get<int>(); }
    bool Active(const std::string& object) { return Ask({{"cmd", "get"}, {"object", object}})["object"]["activeSelf"]; }
    /// A mouse click on the words drawn on screen, as a player makes it.
    void Click(const std::string& words) {
        const json answer = m_game.Request({{"cmd", "click"}, {"text", words}});
        EXPECT_EQ(answer.value("clicked", false), true) << words << ": " << answer.dump();
        Step(2);
    }
    void Press(const char* key) {
        Ask({{"cmd", "key"}, {"name", key}, {"down", true}});
        Step(2);
        Ask({{"cmd", "key"}, {"name", key}, {"down", false}});
        Step(2);
    }
    int Sounds(const char* which) { return Call("EconomySounds", "EconomySounds", which).get<int>(); }
    std::string Scene() { return Ask({{"cmd", "scene"}})["active"]; }
    bool LogHas(const std::string& words) {
        for (const json& line : Ask({{"cmd", "log"}})["lines"])
            if (line.value("text", "").find(words) != std::string::npos) return true;
        return false;
    }

private:
    GameProcess& m_game;
};

/// The store's events as `saltmarrow analytics --json` prints them.
std::vector<json> StoredEvents(const std::filesystem::path& dir) {
    const std::string command = std::string(SALTMARROW_EXE) + " analytics --json --data-dir " + dir.string();
    std::vector<json> events;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return events;
    char line[8192];
    while (std::fgets(line, sizeof line, out)) events.push_back(json::parse(line));
    ::pclose(out);
    return events;
}

/// Events reach the store through the main-thread queue and the store's writer thread.
bool StoreHolds(Economy& d, const std::filesystem::path& dir, const std::string& name, const json& parameters) {
    return testsupport::Eventually(
        [&] {
            d.Step(5);
            for (const json& e : StoredEvents(dir))
                if (e["name"] == name && e["parameters"] == parameters) return true;
            return false;
        },
        testsupport::kGenerousLimit, std::chrono::milliseconds(20));
}

using testsupport::ReadFile;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// The economy's events of the store in order, as "name {parameters}" lines.
std::vector<std::string> EconomyEvents(const std::vector<json>& events) {
    std::vector<std::string> out;
    for (const json& e : events) {
        const std::string name = e["name"];
        if (name.rfind("Mission_", 0) == 0 || name == "window" || name.find("virtual_currency") != std::string::npos ||
            (name == "scene_loaded" && e["parameters"]["sceneName"] == "Menu"))
            out.push_back(name + " " + e["parameters"].dump());
    }
    return out;
}

/// Claims today's reward through the calendar's button and checks what it paid.
void ClaimToday(Economy& d, int day, int pays) {
    ASSERT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "AvailableDay"), day);
    const int before = d.Money();
    d.Click("Claim");
    EXPECT_EQ(d.Money(), before + pays) << "day " << day;
    EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "AvailableDay"), 0) << "one claim a day";
    EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "ClaimedDays"), day);
}

/// The next day: the calendar's clock moved on a day past the last claim.
void NextDay(Economy& d, int day) {
    d.Set(kCalendar, "DailyRewards", "debugTime", (day - 1) * kDay + 60);
    d.Call(kCalendar, "DailyRewardsCalendar", "Refresh");
}

/// From the menu's mission list into the running mission, as a player picks it.
void PlayFromTheList(Economy& d, const std::string& title, int mission) {
    if (d.Scene() != "Menu") {
        d.Click("Menu");
        ASSERT_TRUE(d.StepUntil(900, [&] { return d.Scene() == "Menu" && !d.Find({{"name", "Missions"}}).empty(); }));
        d.Step(70);
    }
    d.Click("Missions");
    d.Step(20);
    d.Click(title);
    ASSERT_TRUE(d.StepUntil(900, [&] {
        return d.Scene() == "Game" && d.Field("MissionCurrentData", "MissionCurrentData", "current") == mission &&
               d.Active("/MissionFlow/MissionHud");
    }));
    d.Step(60);
}

}  // namespace

TEST(EconomyEndToEnd, MissionInterstitialShopVideoDailyRewardsAnalyticsAndARemoteCadence) {
    testsupport::TempFolder folder("saltmarrow-e2e-economy");
    const std::filesystem::path dir = folder.path();
    GameProcess game({"--data-dir", dir.string(), "--scene", "Menu"});
    Economy d(game);
    ASSERT_TRUE(d.StepUntil(600, [&] { return d.Call("/Advertising", "Advertising", "IsInitialized") == true; }));
    ASSERT_TRUE(d.StepUntil(600, [&] { return d.Call("/Advertising", "Advertising", "IsInterstitialReady", {true}) == true; }));
    d.Step(30);

    // Mission 1 picked from the list and played: the player carries the crate to its target, the
    // reward is paid and the default settings (from mission 1, every mission) ask for an interstitial.
    PlayFromTheList(d, "Castaway", 1);
    const long long beforeDelivery = NowMs();
    const json target = d.Find({{"component", "DeliveryTarget"}});
    ASSERT_FALSE(target.empty());
    json at = d.Field(target[0]["path"], "Transform", "position");
    at["y"] = at["y"].get<float>() + 0.5f;
    d.Set("Player", "Transform", "position", at);
    ASSERT_TRUE(d.StepUntil(600, [&] { return d.Active("MissionCompletePanel"); }));
    ASSERT_TRUE(d.StepUntil(600, [&] { return d.InterstitialShowing(); }));
    EXPECT_EQ(d.Money(), 1000);
    EXPECT_EQ(d.Field("GameAnalytics", "AdvertisingEventsListener", "MissionsPlayed"), 1);
    d.Call(d.ShowingInterstitial(), "FakeInterstitialAd", "Close");
    d.Step(5);

    // Back to the menu from the completion panel.
    d.Click("Menu");
    ASSERT_TRUE(d.StepUntil(900, [&] { return d.Scene() == "Menu" && !d.Find({{"name", "Shop"}}).empty(); }));
    d.Step(30);

    // The shop refuses what the money does not reach, with the warning and the refusal's sound.
    d.Click("Shop");
    ASSERT_TRUE(d.StepUntil(120, [&] { return d.Call("ShopPanel", "ShopPanel", "IsOpened") == true; }));
    d.Call("ShopPanel", "ShopPanel", "SelectItem", {"Pistol Musket"});
    d.Step(2);
    d.Click("Buy 50000");
    EXPECT_EQ(d.Money(), 1000) << "50000 is out of reach";
    EXPECT_TRUE(d.Active("NotEnoughCash"));
    EXPECT_EQ(d.Sounds("refusals"), 1);
    EXPECT_EQ(d.Sounds("purchases"), 0);
    // The permanent shop carries a banner while it is open.
    EXPECT_TRUE(d.StepUntil(300, [&] { return d.BannerShown(); }));
    d.Click("Back");
    EXPECT_FALSE(d.BannerShown()) << "the banner goes with the shop";

    // The menu's video: closed early pays nothing, watched to the end pays 10000 with a sound.
    ASSERT_TRUE(d.StepUntil(900, [&] { return d.Call("/Advertising", "Advertising", "IsRewardedVideoReady", {false}) == true; }));
    d.Click("Free $10000");
    ASSERT_TRUE(d.StepUntil(120, [&] { return d.Count("FakeRewardedVideoAd") == 1; }));
    d.Call("FakeRewardedVideo(Clone)", "FakeRewardedVideoAd", "Close");
    d.Step(10);
    EXPECT_EQ(d.Money(), 1000);
    EXPECT_TRUE(d.Active("/MenuCanvas/RewardedVideoStatement/Failure"));
    EXPECT_EQ(d.Sounds("rewards"), 0);
    d.Click("OK");

    ASSERT_TRUE(d.StepUntil(1800, [&] { return d.Call("/Advertising", "Advertising", "IsRewardedVideoReady", {false}) == true; }));
    d.Click("Free $10000");
    ASSERT_TRUE(d.StepUntil(120, [&] { return d.Count("FakeRewardedVideoAd") == 1; }));
    ASSERT_TRUE(d.StepUntil(1500, [&] { return d.Field("FakeRewardedVideo(Clone)", "FakeRewardedVideoAd", "reward") == true; }));
    d.Call("FakeRewardedVideo(Clone)", "FakeRewardedVideoAd", "Close");
    ASSERT_TRUE(d.StepUntil(60, [&] { return d.Money() == 11000; }));
    EXPECT_TRUE(d.Active("/MenuCanvas/RewardedVideoStatement/Success"));
    EXPECT_EQ(d.Sounds("rewards"), 1);
    EXPECT_FALSE(d.BannerShown()) << "the videos do not bring back the banner the shop hid";
    d.Click("OK");

    // Five days of the calendar, one claim a day on a clock moved a day at a time.
    EXPECT_TRUE(d.Active(std::string(kCalendar) + "/DailyRewardsButton/Badge")) << "a reward waits";
    d.Click("Daily");
    ASSERT_TRUE(d.Call(kCalendar, "DailyRewardsCalendar", "IsOpen") == true);
    EXPECT_EQ(d.Find({{"name", "Day7"}}).size(), 1u) << "a tile a day";
    EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "Status"), "Day 1's reward is ready!");
    const int days[] = {2000, 4000, 6000, 10000, 20000};
    for (int day = 1; day <= 5; ++day) {
        if (day > 1) NextDay(d, day);
        ClaimToday(d, day, days[day - 1]);
    }
    EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "Status").get<std::string>().rfind("Next reward in 23:5", 0), 0u)
        << "a day from the claim";
    EXPECT_FALSE(d.Active(std::string(kCalendar) + "/DailyRewardsButton/Badge"));
    EXPECT_EQ(d.Sounds("rewards"), 6);
    d.Click("Close");
    EXPECT_EQ(d.Money(), 53000);

    // The reward money buys the Pistol Musket for good: the money, the tile, the panel, the sound, both saves.
    d.Click("Shop");
    ASSERT_TRUE(d.StepUntil(120, [&] { return d.Call("ShopPanel", "ShopPanel", "IsOpened") == true; }));
    d.Call("ShopPanel", "ShopPanel", "SelectItem", {"Pistol Musket"});
    d.Step(2);
    d.Click("Buy 50000");
    EXPECT_EQ(d.Money(), 3000);
    EXPECT_EQ(d.Sounds("purchases"), 1);
    EXPECT_TRUE(d.Active("Owned"));
    EXPECT_FALSE(d.Active("BuyButton"));
    EXPECT_TRUE(d.Active("/ShopWindow/ShopPanel/ShopItems/Pistol Musket/Check"));
    // Both files are written off the main thread.
    EXPECT_TRUE(testsupport::Eventually(
        [&] { return ReadFile(dir / "shop_data.json").find("desertEagle") != std::string::npos; }));
    EXPECT_NE(ReadFile(dir / "mission_data.json").find("completed"), std::string::npos);
    d.Click("Back");

    // Days six and seven: the weapon units. The Pistol Musket is owned already (money only); the
    // hand cannon becomes the shop's "Hand Canon" for good.
    d.Click("Daily");
    NextDay(d, 6);
    ClaimToday(d, 6, 5000);
    NextDay(d, 7);
    ClaimToday(d, 7, 500);
    d.Click("Close");
    EXPECT_EQ(d.Money(), 8500);
    EXPECT_NE(ReadFile(dir / "shop_data.json").find("magnum"), std::string::npos);
    ASSERT_TRUE(StoreHolds(d, dir, "window", {{"closed", "daily_rewards"}}));
    ASSERT_TRUE(StoreHolds(d, dir, "earn_virtual_currency",
                           {{"virtual_currency_name", "cash"}, {"currency", 500}, {"source", "DailyReward"}}));

    // What the store holds, in order, nothing twice; the mission's steps at their moments.
    const std::vector<json> events = StoredEvents(dir);
    auto earn = [](int amount, const char* source) {
        return "earn_virtual_currency " + json{{"virtual_currency_name", "cash"}, {"currency", amount}, {"source", source}}.dump();
    };
    std::vector<std::string> expected = {
        R"(scene_loaded {"sceneName":"Menu"})",
        R"(Mission_01 {"step":"loading","unique":"loading"})",
        R"(Mission_01 {"step":"complete","unique":"complete"})",
        R"(scene_loaded {"sceneName":"Menu"})",
        R"(window {"opened":"shop"})",
        earn(10000, "RewardedVideo"),
        R"(window {"opened":"daily_rewards"})",
        earn(2000, "DailyReward"), earn(4000, "DailyReward"), earn(6000, "DailyReward"), earn(10000, "DailyReward"),
        earn(20000, "DailyReward"),
        R"(window {"closed":"daily_rewards"})",
        R"(window {"opened":"shop"})",
        "spend_virtual_currency " + json{{"virtual_currency_name", "cash"}, {"currency", 50000}, {"source", "Pistol Musket"}}.dump(),
        R"(window {"opened":"daily_rewards"})",
        earn(5000, "DailyReward"), earn(500, "DailyReward"),
        R"(window {"closed":"daily_rewards"})",
    };
    EXPECT_EQ(EconomyEvents(events), expected);
    long long loadingAt = 0, completeAt = 0;
    for (const json& e : events) {
        if (e["name"] != "Mission_01") continue;
        (e["parameters"]["step"] == "loading" ? loadingAt : completeAt) = e["timeMs"].get<long long>();
    }
    EXPECT_LE(loadingAt, beforeDelivery) << "logged as the mission loaded";
    EXPECT_GE(completeAt, beforeDelivery - 1) << "logged when the crate arrived";
    EXPECT_LE(completeAt, NowMs());

    // A new cadence from the remote configuration: from the third counted mission, every second.
    std::ofstream(dir / "remote_config.json")
        << R"({"AdvertisingSettings": {"interstitial_from_level": 3, "interstitial_every_x_games": 2}})";
    const std::string push = std::string(SALTMARROW_EXE) + " push --topic PUSH_RC --data CONFIG_STATE=STALE --data-dir " +
                             dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(push.c_str())), 0);
    const json read = {{"cmd", "call"}, {"object", "/Ostrel Firebase"}, {"component", "RemoteConfig"},
                       {"operation", "GetSettingsJson"}, {"args", {"AdvertisingSettings"}}};
    ASSERT_TRUE(testsupport::Eventually(
        [&] {
            d.Step(15);
            const json now = game.Request(read);
            return now["ok"] == true && json::parse(now["result"].get<std::string>()).value("interstitial_from_level", 0) == 3;
        },
        testsupport::kGenerousLimit, std::chrono::milliseconds(20)));

    // Mission 1 again is the second counted mission, below the new first level: no interstitial.
    PlayFromTheList(d, "Castaway", 1);
    d.Call("MissionFlow", "GameManager", "CompleteMission");
    ASSERT_TRUE(d.StepUntil(600, [&] { return d.Active("MissionCompletePanel"); }));
    d.Step(300);
    EXPECT_EQ(d.Field("GameAnalytics", "AdvertisingEventsListener", "MissionsPlayed"), 2);
    EXPECT_FALSE(d.InterstitialShowing()) << "mission 2 of the count is below interstitial_from_level 3";

    // The next one, mission 2, is the third: at the first level, so the interstitial comes.
    d.Click("Continue");
    ASSERT_TRUE(d.StepUntil(900, [&] {
        return d.Field("MissionCurrentData", "MissionCurrentData", "current") == 2 && d.Active("/MissionFlow/MissionHud");
    }));
    d.Step(60);
    d.Call("MissionFlow", "GameManager", "CompleteMission");
    ASSERT_TRUE(d.StepUntil(900, [&] { return d.InterstitialShowing(); }))
        << "the third counted mission reaches interstitial_from_level 3";
    EXPECT_EQ(d.Field("GameAnalytics", "AdvertisingEventsListener", "MissionsPlayed"), 3);

    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}

// The calendar keeps its days across restarts: a claimed day stays claimed, the next comes a day
// later, and a streak broken by two days away starts again at day 1.
TEST(EconomyEndToEnd, DailyRewardsAreKeptAcrossRestartsAndComeRoundOnTheClock) {
    testsupport::TempFolder folder("saltmarrow-e2e-daily");
    const std::filesystem::path dir = folder.path();
    {
        GameProcess game({"--data-dir", dir.string(), "--scene", "Menu"});
        Economy d(game);
        d.Step(30);
        d.Click("Daily");
        ClaimToday(d, 1, 2000);
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
    }
    {
        GameProcess game({"--data-dir", dir.string(), "--scene", "Menu"});
        Economy d(game);
        d.Step(30);
        EXPECT_EQ(d.Money(), 2000);
        EXPECT_FALSE(d.Active(std::string(kCalendar) + "/DailyRewardsButton/Badge")) << "nothing waits on the same day";
        d.Click("Daily");
        EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "AvailableDay"), 0);
        EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "ClaimedDays"), 1);
        EXPECT_TRUE(d.Active(std::string(kCalendar) + "/DailyRewardsWindow/Days/Day1/Claimed"));
        EXPECT_TRUE(d.Active(std::string(kCalendar) + "/DailyRewardsWindow/Days/Day2/Waiting"));
        // The clock passes a day while the calendar is open: day 2 shows up without reopening it.
        d.Set(kCalendar, "DailyRewards", "debugTime", kDay + 60);
        d.Step(70);
        EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "AvailableDay"), 2);
        EXPECT_TRUE(d.Active(std::string(kCalendar) + "/DailyRewardsWindow/Days/Day2/Today"));
        EXPECT_TRUE(d.Active(std::string(kCalendar) + "/DailyRewardsButton/Badge"));
        ClaimToday(d, 2, 4000);
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
    }
    {
        GameProcess game({"--data-dir", dir.string(), "--scene", "Menu"});
        Economy d(game);
        d.Step(30);
        d.Click("Daily");
        EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "ClaimedDays"), 2) << "the offset and the claims were kept";
        // Two days and more away: the streak starts over at day 1.
        d.Set(kCalendar, "DailyRewards", "debugTime", 4 * kDay);
        d.Call(kCalendar, "DailyRewardsCalendar", "Refresh");
        ClaimToday(d, 1, 2000);
        EXPECT_EQ(d.Money(), 8000);
        // Escape leaves the calendar as its "Close" does.
        d.Ask({{"cmd", "key"}, {"name", "Escape"}, {"down", true}});
        d.Step(2);
        d.Ask({{"cmd", "key"}, {"name", "Escape"}, {"down", false}});
        d.Step(2);
        EXPECT_EQ(d.Call(kCalendar, "DailyRewardsCalendar", "IsOpen"), false);
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
    }
}

// With the remote switches on, a mission shows the banner with the shop button moved above it and,
// once a video is ready, offers a free item: watched to the end, it is lent, logged and sounded.
TEST(EconomyEndToEnd, TheHudOfferAndTheBannerInPlayFollowTheRemoteSwitches) {
    testsupport::TempFolder folder("saltmarrow-e2e-hud-offer");
    const std::filesystem::path dir = folder.path();
    std::ofstream(dir / "remote_config.json")
        << R"({"AdvertisingSettings": {"rewarded_equipment_enabled": true, "banner_in_game": true}})";
    GameProcess game({"--data-dir", dir.string(), "--scene", "Menu"});
    Economy d(game);
    ASSERT_TRUE(d.StepUntil(600, [&] { return d.Call("/Advertising", "Advertising", "IsInitialized") == true; }));
    PlayFromTheList(d, "Castaway", 1);

    // The scene's references by place reached the HUD's pieces: the shop button moved above the banner.
    EXPECT_TRUE(d.StepUntil(300, [&] { return d.BannerShown(); }));
    EXPECT_EQ(d.Field("/ShopHud/ShopButton", "RectTransform", "anchoredPosition")["y"], 300) << "moved up above the banner";
    EXPECT_EQ(d.Field("/ShopHud/ShopButton", "RectTransform", "anchoredPosition"),
              d.Field("/BannerInGame/InGameArmoryButtonTarget", "RectTransform", "anchoredPosition"));

    // The offer: Godmode first (the jetpack is never offered), after a poll that finds a video ready.
    ASSERT_TRUE(d.StepUntil(1800, [&] { return d.Call("Offer", "RewardedVideoEquipment", "OfferedItem") == "Godmode"; }));
    EXPECT_TRUE(d.Active("/RewardedEquipment/Offer/Content"));
    ASSERT_EQ(d.Ask({{"cmd", "click"}, {"object", "/RewardedEquipment/Offer/Content/OfferButton"}})["clicked"], true);
    ASSERT_TRUE(d.StepUntil(120, [&] { return d.Count("FakeRewardedVideoAd") == 1; }));
    ASSERT_TRUE(d.StepUntil(1500, [&] { return d.Field("FakeRewardedVideo(Clone)", "FakeRewardedVideoAd", "reward") == true; }));
    d.Call("FakeRewardedVideo(Clone)", "FakeRewardedVideoAd", "Close");
    ASSERT_TRUE(d.StepUntil(60, [&] { return !d.Active("/RewardedEquipment/Offer/Content"); }));
    EXPECT_EQ(d.Field("Player", "PlayerController", "missionItems"), json::array({"godmode"}));
    EXPECT_EQ(d.Sounds("rewards"), 1);
    EXPECT_TRUE(StoreHolds(d, dir, "rw_impression", {{"item", "Godmode"}}));
    EXPECT_TRUE(StoreHolds(d, dir, "rw_watched", {{"item", "Godmode"}}));

    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}

namespace {

// A purchase rebuilds the shop's tiles: the bought item stays the chosen one, framed (and only it),
// ticked and showing "Owned"; a click on another tile afterwards moves the frame there.
TEST(EconomyEndToEnd, TheBoughtItemStaysFramedAfterThePurchase) {
    testsupport::TempFolder data;
    GameProcess game({"--scene", "Menu", "--data-dir", data.string()});
    Economy d(game);
    const std::string tiles = "/ShopWindow/ShopPanel/ShopItems/";
    ASSERT_TRUE(d.StepUntil(600, [&] { return !d.Find({{"name", "Shop"}}).empty(); }));
    d.Step(70);  // past the menu's fade-in
    d.Call("/DataManager", "DataManager", "SetMoney", {1000000});
    d.Click("Shop");
    ASSERT_TRUE(d.StepUntil(120, [&] { return d.Call("ShopPanel", "ShopPanel", "IsOpened") == true; }));
    auto framed = [&] {
        std::vector<std::string> out;
        for (const json& s : d.Find({{"name", "Selector"}}))
            if (s.value("active", false)) out.push_back(s["path"]);
        return out;
    };
    for (const char* item : {"Shotgun", "Pistol Musket"}) {
        SCOPED_TRACE(item);
        const std::string tile = tiles + item;
        EXPECT_TRUE(game.Request({{"cmd", "click"}, {"object", tile}}).value("clicked", false));
        d.Step(2);
        ASSERT_EQ(framed(), std::vector<std::string>{tile + "/Selector"}) << "the click frames the tile";
        const std::string price = d.TextOf("BuyButtonText");
        const int before = d.Money();
        d.Click(price);
        d.Step(2);
        EXPECT_LT(d.Money(), before) << "bought";
        EXPECT_EQ(framed(), std::vector<std::string>{tile + "/Selector"}) << "the frame stays on the bought tile";
        EXPECT_TRUE(d.Active(tile + "/Check"));
        EXPECT_EQ(d.Call("ShopPanel", "ShopPanel", "ShownItem"), item);
        EXPECT_TRUE(d.Active("Owned"));
        EXPECT_FALSE(d.Active("BuyButton"));
    }
    EXPECT_EQ(d.Money(), 1000000 - 75000 - 50000);

    // With the keyboard: the arrows reach the buy button, Enter buys, and the focus, which the hidden
    // button cannot keep, goes to the bought tile along with the frame.
    const std::string buyFocus = "/ShopWindow/ShopPanel/Information/BuyButton/Focus";
    d.Click("Back");
    d.Click("Shop");
    ASSERT_TRUE(d.StepUntil(120, [&] { return d.Call("ShopPanel", "ShopPanel", "IsOpened") == true; }));
    ASSERT_TRUE(d.Active(tiles + "Jetpack/Focus")) << "the opening focus is on the first tile";
    d.Press("Return");
    for (int press = 0; press < 12 && !d.Active(buyFocus); ++press) d.Press("RightArrow");
    ASSERT_TRUE(d.Active(buyFocus));
    ASSERT_EQ(d.Call("ShopPanel", "ShopPanel", "ShownItem"), "Jetpack");
    d.Press("Return");
    EXPECT_TRUE(d.Active("Owned"));
    EXPECT_EQ(framed(), std::vector<std::string>{tiles + "Jetpack/Selector"});
    EXPECT_TRUE(d.Active(tiles + "Jetpack/Focus")) << "the focus is on the bought tile";
    EXPECT_EQ(d.Money(), 1000000 - 75000 - 50000 - 750000);
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
