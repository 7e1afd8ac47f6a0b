// The economy in the running game with the simulated ads: a completed mission is
// followed by an interstitial, the menu's shop and video button move money, the
// analytics store holds what happened in order, and a changed remote ad cadence
// reaches the running game.
#include "tests/support/Eventually.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

template <typename F>
bool StepUntil(GameProcess& game, int frames, F done) {
    for (int i = 0; i < frames; i += 6) {
        if (done()) return true;
        game.Request({{"cmd", "step"}, {"frames", 6}});
    }
    return done();
}

json Call(GameProcess& game, const std::string& object, const std::string& component, const std::string& operation,
          json args = json::array()) {
    json answer = game.Request({{"cmd", "call"}, {"object", object}, {"component", component},
                                {"operation", operation}, {"args", std::move(args)}});
    EXPECT_EQ(answer["ok"], true) << operation << ": " << answer.dump();
    return answer["result"];
}

size_t Count(GameProcess& game, const char* component) {
    return game.Request({{"cmd", "find"}, {"component", component}})["objects"].size();
}

int Money(GameProcess& game) {
    return Call(game, "/DataManager", "DataManager", "money").get<int>();
}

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

}  // namespace

TEST(EconomyEndToEnd, MissionInterstitialShopVideoAnalyticsAndARemoteCadence) {
    testsupport::TempFolder folder("saltmarrow-e2e-economy");
    const std::filesystem::path dir = folder.path();
    GameProcess game({"--data-dir", dir.string(), "--mission", "1"});
    ASSERT_TRUE(StepUntil(game, 600, [&] { return Call(game, "/Advertising", "Advertising", "IsInitialized") == true; }));
    ASSERT_TRUE(StepUntil(game, 600, [&] {
        return Call(game, "/Advertising", "Advertising", "IsInterstitialReady", {true}) == true;
    }));
    game.Request({{"cmd", "step"}, {"frames", 300}});

    // Mission 1 completed through the mission flow: its reward, then the interstitial.
    Call(game, "MissionFlow", "GameManager", "CompleteMission");
    ASSERT_TRUE(StepUntil(game, 600, [&] { return Count(game, "FakeInterstitialAd") == 1; }));
    EXPECT_EQ(Money(game), 1000);
    Call(game, "FakeInterstitial(Clone)", "FakeInterstitialAd", "Close");

    // The menu: the shop opens from its button and refuses what the money does not reach.
    ASSERT_EQ(game.Request({{"cmd", "load"}, {"scene", "Menu"}})["ok"], true);
    game.Request({{"cmd", "step"}, {"frames", 30}});
    ASSERT_EQ(game.Request({{"cmd", "click"}, {"text", "Shop"}})["clicked"], true);
    ASSERT_TRUE(StepUntil(game, 120, [&] { return Call(game, "ShopPanel", "ShopPanel", "IsOpened") == true; }));
    Call(game, "ShopPanel", "ShopPanel", "SelectItem", {"Pistol Musket"});
    Call(game, "ShopPanel", "ShopPanel", "OnButton", {"BuyButton"});
    EXPECT_EQ(Money(game), 1000) << "50000 is out of reach";
    Call(game, "ShopPanel", "ShopPanel", "OnButton", {"Back"});

    // The menu's video: closed early pays nothing, watched to the end pays 10000.
    ASSERT_TRUE(StepUntil(game, 900, [&] {
        return Call(game, "/Advertising", "Advertising", "IsRewardedVideoReady", {false}) == true;
    }));
    Call(game, "RewardedVideo", "RewardVideoButton", "ShowRewardedVideo");
    ASSERT_TRUE(StepUntil(game, 120, [&] { return Count(game, "FakeRewardedVideoAd") == 1; }));
    Call(game, "FakeRewardedVideo(Clone)", "FakeRewardedVideoAd", "Close");
    game.Request({{"cmd", "step"}, {"frames", 10}});
    EXPECT_EQ(Money(game), 1000);
    EXPECT_EQ(game.Request({{"cmd", "get"}, {"object", "/MenuCanvas/RewardedVideoStatement/Failure"}})["object"]["activeSelf"], true);

    ASSERT_TRUE(StepUntil(game, 1800, [&] {
        return Call(game, "/Advertising", "Advertising", "IsRewardedVideoReady", {false}) == true;
    }));
    Call(game, "RewardedVideo", "RewardVideoButton", "ShowRewardedVideo");
    ASSERT_TRUE(StepUntil(game, 120, [&] { return Count(game, "FakeRewardedVideoAd") == 1; }));
    ASSERT_TRUE(StepUntil(game, 1500, [&] {
        return game.Request({{"cmd", "get"}, {"object", "FakeRewardedVideo(Clone)"}, {"component", "FakeRewardedVideoAd"},
                             {"field", "reward"}})["value"] == true;
    }));
    Call(game, "FakeRewardedVideo(Clone)", "FakeRewardedVideoAd", "Close");
    ASSERT_TRUE(StepUntil(game, 60, [&] { return Money(game) == 11000; }));
    EXPECT_EQ(game.Request({{"cmd", "get"}, {"object", "/MenuCanvas/RewardedVideoStatement/Success"}})["object"]["activeSelf"], true);
    // Events reach the store through the queue and the store's own writer thread: wait for the reward's.
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            game.Request({{"cmd", "step"}, {"frames", 5}});
            for (const json& e : StoredEvents(dir))
                if (e["name"] == "earn_virtual_currency") return true;
            return false;
        },
        testsupport::kGenerousLimit, std::chrono::milliseconds(20)));

    // What the store holds, in order, nothing twice.
    std::vector<std::string> seen;
    int missionEvents = 0, earned = 0;
    for (const json& e : StoredEvents(dir)) {
        const std::string name = e["name"];
        if (name == "Mission_01") {
            ++missionEvents;
            EXPECT_EQ(e["parameters"], json::parse(R"({"unique":"complete","step":"complete"})"));
        } else if (name == "scene_loaded" && e["parameters"]["sceneName"] == "Menu") {
            seen.push_back("scene_loaded Menu");
        } else if (name == "window" && e["parameters"].value("opened", "") == "shop") {
            seen.push_back("window shop");
        } else if (name == "earn_virtual_currency") {
            ++earned;
            EXPECT_EQ(e["parameters"], json::parse(R"({"virtual_currency_name":"cash","currency":10000,"source":"RewardedVideo"})"));
            seen.push_back(name);
        }
    }
    EXPECT_LE(missionEvents, 1) << "a mission step is logged once";
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"scene_loaded Menu", "window shop", "earn_virtual_currency"}));

    // A new cadence from the remote configuration: from the third mission, every second.
    std::ofstream(dir / "remote_config.json")
        << R"({"AdvertisingSettings": {"interstitial_from_level": 3, "interstitial_every_x_games": 2}})";
    const std::string push = std::string(SALTMARROW_EXE) + " push --topic PUSH_RC --data CONFIG_STATE=STALE --data-dir " +
                             dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(push.c_str())), 0);
    const json read = {{"cmd", "call"}, {"object", "/Ostrel Firebase"}, {"component", "RemoteConfig"},
                       {"operation", "GetSettingsJson"}, {"args", {"AdvertisingSettings"}}};
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            game.Request({{"cmd", "step"}, {"frames", 15}});
            const json now = game.Request(read);
            return now["ok"] == true && json::parse(now["result"].get<std::string>()).value("interstitial_from_level", 0) == 3;
        },
        testsupport::kGenerousLimit, std::chrono::milliseconds(20)));

    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}
