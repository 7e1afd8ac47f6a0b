// The bot plays the missions through the real executable by input alone, on a
// fresh data folder, and the saves it leaves say what it reports.
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testsupport::RunGame;
using testsupport::ReadJson;

class AutoplayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("saltmarrow-e2e-autoplay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AutoplayEndToEnd, TheBotCompletesMissionsOneToFourOnAFreshDataFolder) {
    const fs::path data = dir / "data", report = dir / "report.json";
    const fs::path samples = dir / "samples.csv";
    auto [code, out] = RunGame("autoplay --missions 1-4 --data-dir " + data.string() + " --report " + report.string() +
                               " --samples " + samples.string());
    ASSERT_EQ(code, 0) << out;
    for (const char* title : {"Castaway", "Cold Welcome", "Hunger and Thirst", "Waking the dead"})
        EXPECT_NE(out.find(title), std::string::npos) << out;
    EXPECT_NE(out.find("4 of 4 missions completed"), std::string::npos) << out;

    const json r = ReadJson(report);
    ASSERT_EQ(r["missions"].size(), 4u) << r.dump(2);
    const char* types[] = {"deliver", "enemies", "detonate", "enemies"};
    for (int i = 0; i < 4; ++i) {
        const json& m = r["missions"][i];
        EXPECT_EQ(m["mission"], i + 1);
        EXPECT_EQ(m["result"], "completed") << m.dump();
        EXPECT_EQ(m["type"], types[i]) << m.dump();
        EXPECT_GT(m["gameSeconds"].get<double>(), 1.0);
    }
    EXPECT_GT(r["missions"][1]["shots"].get<int>(), 0) << "the skeletons are shot, not waited out";

    // The soak run's measurements: a header, then a line every 10 game seconds with the game's own figures.
    std::ifstream csv(samples);
    std::string header, line;
    std::getline(csv, header);
    EXPECT_EQ(header, "wall_seconds,session,game_seconds,rss_kb,open_files,threads,objects,frame_ms,device_meshes,"
                      "device_textures,gl_names");
    int lines = 0;
    while (std::getline(csv, line)) {
        ++lines;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 10) << line;
        EXPECT_EQ(line.find(",-1,"), std::string::npos) << "the game process was measured: " << line;
        // The graphics device's holdings: the game's meshes are counted even when nothing is drawn.
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (fields.size() == 11) EXPECT_GT(std::stoi(fields[8]), 0) << line;
    }
    EXPECT_GE(lines, 5);

    // What the game saved agrees: every mission completed, every reward paid.
    const json missions = ReadJson(data / "mission_data.json");
    int completed = 0;
    for (const json& m : missions["missions"])
        if (m["missionId"].get<int>() >= 1 && m["missionId"].get<int>() <= 4) completed += m["missionStatus"] == "completed";
    EXPECT_EQ(completed, 4);
}

TEST_F(AutoplayEndToEnd, RewardsThatPayForAnUpgradeAreSpentInTheMenusShopAndTheNextMissionsStartWithIt) {
    struct Case {
        int first;    // the mission after which the shop is visited; the next one is started from the list
        int rewards;  // what the two missions pay (nothing when played again)
        bool everyMissionFinished;  // a data folder of a player who finished the game and plays again
        const char* why;
    };
    const Case cases[] = {
        {1, 1000 + 1500, false, "the list opens on the page of the next mission"},
        {15, 20000 + 30000, false, "the next mission is on the list's second page: one page on"},
        {1, 0, true, "played again, every mission finished: the list opens on its last page, two pages back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A purse a player could have saved: put there by the game itself, in its own store.
        const std::string name = std::to_string(&c - cases);
        const fs::path data = dir / ("data-" + name), report = dir / ("report-" + name + ".json");
        if (c.everyMissionFinished) {
            json missions = json::array();
            for (int id = 1; id <= 40; ++id) missions.push_back({{"missionId", id}, {"missionStatus", "completed"}});
            fs::create_directories(data);
            std::ofstream(data / "mission_data.json") << json{{"missions", missions}}.dump();
        }
        {
            GameProcess game({"--data-dir", data.string(), "--scene", "Menu"});
            testsupport::GameDriver d(game);
            d.Step(10);
            d.Ask({{"cmd", "call"}, {"object", "/DataManager"}, {"component", "DataManager"}, {"operation", "SetMoney"}, {"args", {200000}}});
            d.Step(10);
            EXPECT_EQ(game.Finish(), 0);
        }
        const std::string missions = std::to_string(c.first) + "-" + std::to_string(c.first + 1);
        auto [code, out] = RunGame("autoplay --missions " + missions + " --data-dir " + data.string() + " --report " + report.string());
        ASSERT_EQ(code, 0) << out;
        EXPECT_NE(out.find("menu shop bought: Shotgun"), std::string::npos) << out;
        EXPECT_EQ(out.find("menu: "), std::string::npos) << "the next mission started from the menu's list\n" << out;
        const json r = ReadJson(report);
        ASSERT_EQ(r["missions"].size(), 2u) << r.dump(2);
        EXPECT_EQ(r["missions"][0]["menuShop"], "Shotgun") << "the shotgun first: every fight uses it\n" << r.dump(2);
        EXPECT_EQ(r["missions"][1]["menuShop"], "") << "the hand cannon is out of reach, and the shotgun is owned";
        EXPECT_EQ(r["missions"][1]["result"], "completed");
        EXPECT_EQ(r["missions"][1]["bought"].get<std::string>().find("Shotgun"), std::string::npos)
            << "owned for good, it is not lent again:\n" << r.dump(2);

        // Bought for good: in the shop's save file, paid for, and in the castaway's hand when a mission starts.
        const json bought = ReadJson(data / "shop_data.json")["boughtItems"];
        EXPECT_NE(std::find(bought.begin(), bought.end(), "remington"), bought.end()) << bought.dump();
        GameProcess game({"--data-dir", data.string(), "--mission", std::to_string(c.first + 1)});
        testsupport::GameDriver d(game);
        d.Step(60);
        const int money = d.Ask({{"cmd", "call"}, {"object", "/DataManager"}, {"component", "DataManager"}, {"operation", "money"}})["result"];
        // The two rewards and a few kills came in; the shotgun's 75000 (and what the missions lent) went out.
        EXPECT_LT(money, 200000 + c.rewards - 75000 + 5000);
        std::string inHand;
        for (const json& o : d.Find({{"component", "RangeWeapon"}}))
            if (o["active"] == true && o["path"].get<std::string>().rfind("/Player/", 0) == 0 && o["name"] != "BombBag")
                inHand = o["name"];
        EXPECT_EQ(inHand, "Blunderbuss");
        EXPECT_EQ(game.Finish(), 0);
    }
}

TEST_F(AutoplayEndToEnd, AMissionItCannotFinishFailsWithAReasonAndAScreenshotAndTheRunGoesOn) {
    // Two game seconds are not enough to blow up the wreck; mission 4 is played after it all the same.
    const fs::path data = dir / "data";
    auto [code, out] = RunGame("autoplay --missions 3-4 --time-limit 2 --keep-going --data-dir " + data.string());
    EXPECT_EQ(code, 1) << out;
    if (out.find("stopped answering") != std::string::npos) {
        std::ifstream log(data / "autoplay-game.log");
        std::stringstream s;
        s << log.rdbuf();
        ADD_FAILURE() << "the game's log:\n" << s.str();
    }
    EXPECT_NE(out.find("mission  3 Hunger and Thirst      timed out"), std::string::npos) << out;
    EXPECT_NE(out.find("the game-time limit ran out"), std::string::npos) << out;
    EXPECT_NE(out.find("mission  4"), std::string::npos) << "--keep-going moves on\n" << out;
    const size_t at = out.find("screenshot: ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string shot = out.substr(at + 12, out.find('\n', at) - at - 12);
    if (shot.rfind("(none", 0) != 0) {
        EXPECT_GT(fs::file_size(shot), 1000u) << shot;
    }
}

TEST_F(AutoplayEndToEnd, TheFightsOnTheRedHeightsAreWonWithTheKitTheRewardsBuy) {
    // Late in the chain: the rewards of the missions before are in hand. 38's pirates knock each other
    // about on uneven ground (none may fall through it); 39's stand up a slope, about 6 m above the
    // castaway, where auto-aim takes them only once the view is pitched up to them.
    const fs::path data = dir / "data", report = dir / "report.json";
    {
        GameProcess game({"--data-dir", data.string(), "--scene", "Menu"});
        ASSERT_EQ(game.Request({{"cmd", "call"}, {"object", "/DataManager"}, {"component", "DataManager"},
                                {"operation", "SetMoney"}, {"args", {300000}}})
                      .value("ok", false),
                  true);
        game.Request({{"cmd", "step"}, {"frames", 2}});
        game.Finish();
    }
    auto [code, out] = RunGame("autoplay --missions 38-39 --time-limit 240 --data-dir " + data.string() + " --report " +
                               report.string());
    ASSERT_EQ(code, 0) << out;
    const json r = ReadJson(report);
    ASSERT_EQ(r["missions"].size(), 2u) << r.dump(2);
    for (const json& m : r["missions"]) {
        EXPECT_EQ(m["result"], "completed") << m.dump();
        EXPECT_EQ(m["deaths"], 0) << m.dump();
        EXPECT_GT(m["shots"].get<int>(), 10) << m.dump();
    }
}

TEST(AutoplayCommandLine, BadOptionsAreRefusedWithTheUsage) {
    for (const char* bad : {"--missions 4-1", "--missions x", "--speed 0", "--seed -3", "--frobnicate", "--report"}) {
        auto [code, out] = RunGame(std::string("autoplay ") + bad);
        EXPECT_EQ(code, 2) << bad << "\n" << out;
        EXPECT_NE(out.find("Usage: saltmarrow autoplay"), std::string::npos) << bad;
    }
    auto [code, out] = RunGame("autoplay --help");
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("--keep-going"), std::string::npos) << out;
}

TEST_F(AutoplayEndToEnd, APathQueryOnTheNavmeshAnswersTheCornersAndBadPointsAreErrors) {
    GameProcess game({"--mission", "0", "--data-dir", (dir / "data").string()});
    game.Request({{"cmd", "step"}, {"frames", 5}});
    const json me = game.Request({{"cmd", "get"}, {"object", "Player"}})["object"]["position"];
    const json to = game.Request({{"cmd", "get"}, {"object", "MissionEntryPoint1"}})["object"]["position"];
    const json path = game.Request({{"cmd", "navpath"}, {"from", me}, {"to", to}});
    ASSERT_EQ(path["ok"], true) << path.dump();
    EXPECT_EQ(path["status"], "complete") << path.dump();
    ASSERT_GE(path["corners"].size(), 2u);
    const json& last = path["corners"].back();
    EXPECT_NEAR(last[0].get<double>(), to[0].get<double>(), 1.0);
    EXPECT_NEAR(last[2].get<double>(), to[2].get<double>(), 1.0);
    for (const json& bad : {json{{"cmd", "navpath"}, {"from", me}},
                            json{{"cmd", "navpath"}, {"from", {1, 2}}, {"to", to}},
                            json{{"cmd", "navpath"}, {"from", {1, "a", 3}}, {"to", to}},
                            json{{"cmd", "navpath"}, {"from", me}, {"to", to}, {"snap", -1}}}) {
        const json answer = game.Request(bad);
        EXPECT_EQ(answer["ok"], false) << bad.dump();
        EXPECT_TRUE(answer["error"].is_string());
    }
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
