// The bot's free-game leg through the real executable: in from the menu's
// "Open World", from marker to marker by input alone, for a stretch of game
// time; its line, report, samples and recording say what it did.
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testsupport::RunGame;
using testsupport::ReadJson;
using testsupport::LastLine;

bool Shown(testsupport::GameDriver& d, const std::string& path) {
    return d.Ask({{"cmd", "get"}, {"object", path}})["object"].value("active", false);
}

template <class Done>
bool StepUntil(testsupport::GameDriver& d, int frames, Done done) {
    for (int f = 0; f < frames; f += 10) {
        if (done()) return true;
        d.Step(10);
    }
    return done();
}

// A folder as a whole chain leaves it, made by the game itself: every mission completed in turn from
// mission 1 (its reward paid, its status and "nextMissionId" saved) until the last one's "Continue"
// goes to the menu, then the menu shop's Shotgun, Hand Canon and Godmode bought with the rewards, as
// the bot buys them between missions.
void CompleteTheChain(const fs::path& data) {
    GameProcess game({"--data-dir", data.string(), "--mission", "1"});
    testsupport::GameDriver d(game);
    const auto scene = [&] { return d.Ask({{"cmd", "scene"}})["active"].get<std::string>(); };
    const auto current = [&] { return d.Field("MissionCurrentData", "MissionCurrentData", "current"); };
    const auto flow = [&](const char* operation) {
        d.Ask({{"cmd", "call"}, {"object", "MissionFlow"}, {"component", "GameManager"}, {"operation", operation}});
    };
    int completed = 0;
    for (int mission = 1;; ++mission) {
        ASSERT_TRUE(StepUntil(d, 1200, [&] { return scene() == "Menu" || (scene() == "Game" && current() == mission); }))
            << "mission " << mission << " did not load";
        if (scene() == "Menu") break;
        flow("CompleteMission");
        ASSERT_TRUE(StepUntil(d, 600, [&] { return Shown(d, "/MissionFlow/MissionPanels/MissionCompletePanel"); })) << mission;
        ++completed;
        flow("FinishMission");
        d.Step(10);
    }
    ASSERT_EQ(completed, 40);
    const std::string shop = "/ShopWindow/ShopPanel/";
    // The menu may open behind an interstitial: closed as a player closes it, then "Shop".
    ASSERT_TRUE(StepUntil(d, 1200, [&] {
        const json drawn = d.Ask({{"cmd", "widgets"}});
        for (const json& w : drawn["widgets"]) {
            const std::string path = w.value("object", "");
            if (path.find("Interstitial") != std::string::npos && path.ends_with("/Close"))
                d.Ask({{"cmd", "click"}, {"object", path}});
        }
        if (Shown(d, shop + "ShopBackButton")) return true;
        d.Ask({{"cmd", "click"}, {"object", "/MenuCanvas/MainMenuPanel/Shop"}});
        return false;
    })) << d.Ask({{"cmd", "widgets"}}).dump();
    ASSERT_TRUE(StepUntil(d, 120, [&] { return Shown(d, shop + "ShopItems/Godmode"); }));
    for (const char* item : {"Shotgun", "Hand Canon", "Godmode"}) {
        d.Ask({{"cmd", "click"}, {"object", shop + "ShopItems/" + item}});
        d.Step(5);
        d.Ask({{"cmd", "click"}, {"object", shop + "Information/BuyButton"}});
        d.Step(5);
        ASSERT_TRUE(Shown(d, shop + "Information/Owned")) << item;
    }
    d.Step(30);
    EXPECT_EQ(game.Finish(), 0);
}

class FreeGameAutoplayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("saltmarrow-e2e-freegame-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// A short leg: the castaway reaches the markers near the wreck beach on foot, then sets out for the
// next island with a jetpack from the HUD's shop — lent for a video on a fresh folder (consent
// first, no money), bought with a player's savings, and bought too once the whole chain is done,
// where Godmode owned for good keeps the castaway's hit points at 0 and he still lives.
TEST_F(FreeGameAutoplayEndToEnd, AShortLegReachesPlacesAndIsSampledRecordedAndReplayed) {
    struct Case {
        const char* name;
        int purse;
        const char* jetpack;
        bool chainDone;
    };
    for (const Case& c : {Case{"fresh", 0, "Jetpack (video)", false}, Case{"purse", 200000, "Jetpack", false},
                          Case{"chain-done", 0, "Jetpack", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name, report = dir / (std::string(c.name) + ".json");
        const fs::path samples = dir / (std::string(c.name) + ".csv");
        long purse = c.purse;
        if (c.chainDone) {
            CompleteTheChain(data);
            if (HasFatalFailure()) return;
            GameProcess game({"--data-dir", data.string(), "--scene", "Menu"});
            testsupport::GameDriver d(game);
            d.Step(10);
            purse = d.Ask({{"cmd", "call"}, {"object", "/DataManager"}, {"component", "DataManager"}, {"operation", "money"}})["result"];
            EXPECT_EQ(d.Field("/DataManager", "DataManager", "finishedMissionId"), 40);
            EXPECT_EQ(game.Finish(), 0);
        } else if (c.purse) {
            GameProcess game({"--data-dir", data.string(), "--scene", "Menu"});
            testsupport::GameDriver d(game);
            d.Step(10);
            d.Ask({{"cmd", "call"}, {"object", "/DataManager"}, {"component", "DataManager"}, {"operation", "SetMoney"}, {"args", {c.purse}}});
            d.Step(10);
            EXPECT_EQ(game.Finish(), 0);
        }
        auto [code, out] = RunGame("autoplay --free-game 45 --data-dir " + data.string() + " --report " + report.string() +
                                   " --samples " + samples.string());
        ASSERT_EQ(code, 0) << out;
        EXPECT_EQ(LastLine(out).rfind("free game: completed  game 45.0 s  wall ", 0), 0u) << out;
        EXPECT_NE(out.find("deaths 0  islands visited 1  distance "), std::string::npos) << out;

        const json r = ReadJson(report)["freeGame"];
        EXPECT_EQ(r["result"], "completed") << r.dump(2);
        EXPECT_GE(r["places"].size(), 2u) << r.dump(2);
        EXPECT_EQ(r["places"][0], 1) << "the marker nearest the wreck beach first\n" << r.dump(2);
        EXPECT_GT(r["distance"].get<double>(), 40.0) << r.dump(2);
        EXPECT_EQ(r["bought"], c.jetpack) << "on its way over the sea\n" << r.dump(2);
        EXPECT_NEAR(r["gameSeconds"].get<double>(), 45.0, 0.5) << "the time asked, then it stops";

        // Sampled as the missions are: the free game's process is session 0.
        std::ifstream csv(samples);
        std::string header, line;
        std::getline(csv, header);
        EXPECT_EQ(header.rfind("wall_seconds,session,game_seconds,rss_kb,open_files,threads,objects,frame_ms", 0), 0u) << header;
        int lines = 0;
        while (std::getline(csv, line)) {
            ++lines;
            EXPECT_NE(line.find(",0,"), std::string::npos) << line;
            EXPECT_EQ(line.find(",-1,"), std::string::npos) << "the game process was measured: " << line;
        }
        EXPECT_GE(lines, 4);

        // What the game keeps agrees: no mission was started (none more completed), money went only on
        // the jetpack.
        if (fs::exists(data / "mission_data.json")) {
            const json saved = ReadJson(data / "mission_data.json");
            for (const json& m : saved["missions"])
                EXPECT_EQ(m["missionStatus"] == "completed", c.chainDone && m["missionId"] != 0) << m.dump();
        }
        if (purse) {
            GameProcess game({"--data-dir", data.string(), "--scene", "Menu"});
            testsupport::GameDriver d(game);
            d.Step(10);
            EXPECT_EQ(d.Ask({{"cmd", "call"}, {"object", "/DataManager"}, {"component", "DataManager"}, {"operation", "money"}})["result"],
                      purse - 1000);
        }
    }
    // The recording plays again to the same end: the menu, the shop's video and the flight included.
    auto [code, out] = RunGame("--headless --replay " + (dir / "fresh" / "autoplay-free-game.rec").string());
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("is the recorded"), std::string::npos) << out;
}

TEST_F(FreeGameAutoplayEndToEnd, BadLengthsAreRefusedWithTheUsage) {
    for (const char* bad : {"--free-game", "--free-game 0", "--free-game x", "--free-game -5", "--free-game 90000"}) {
        auto [code, out] = RunGame(std::string("autoplay ") + bad);
        EXPECT_EQ(code, 2) << bad << "\n" << out;
        EXPECT_NE(out.find("--free-game needs"), std::string::npos) << bad << "\n" << out;
        EXPECT_NE(out.find("Usage: saltmarrow autoplay"), std::string::npos) << bad;
    }
}

}  // namespace
