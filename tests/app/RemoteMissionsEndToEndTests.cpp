// Mission overrides delivered by remote configuration reach the running game's
// catalogue: the shipped settings block, the scene's RemoteMissionSettings and the
// data store together, with the local remote-configuration file as the server.
#include "tests/support/Eventually.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using nlohmann::json;

namespace {

json Mission(GameProcess& game, int id) {
    json answer = game.Request({{"cmd", "call"},
                                {"object", "/DataManager"},
                                {"component", "DataManager"},
                                {"operation", "GetMission"},
                                {"args", {id}}});
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    return answer["result"];
}

bool RemoteConfigInitialised(GameProcess& game) {
    json answer = game.Request({{"cmd", "get"},
                                {"object", "/Ostrel Firebase"},
                                {"component", "RemoteConfig"},
                                {"field", "isInitialized"}});
    return answer["ok"] == true && answer["value"] == true;
}

// A full remote mission text: the built-in mission with a new title and reward.
json RemoteText(json mission, const std::string& title) {
    mission["title"] = title;
    mission["moneyReward"] = 4242;
    mission["missionStatus"] = "notAvaible";  // a remote status never counts
    return mission;
}

}  // namespace

TEST(RemoteMissionsEndToEnd, OverridesReplaceMissionsKeepingStatusAndBadTextsKeepBuiltIns) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-missions-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "mission_data.json") << R"({"missions": [{"missionId": 5, "missionStatus": "completed"}]})";

    // The built-in missions, read from a first run without remote values.
    json builtIn5, builtIn6, builtIn7, builtIn8, builtIn31;
    {
        GameProcess game({"--scene", "Game", "--data-dir", (dir / "first").string()});
        game.Request({{"cmd", "step"}, {"frames", 2}});
        builtIn5 = Mission(game, 5);
        builtIn6 = Mission(game, 6);
        builtIn7 = Mission(game, 7);
        builtIn8 = Mission(game, 8);
        builtIn31 = Mission(game, 31);
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    ASSERT_EQ(builtIn5["title"], "Hope");

    json five = RemoteText(builtIn5, "Remote Hope");
    five.erase("enabled");
    json nine = RemoteText(builtIn8, "Misplaced");
    nine["missionId"] = 9;
    json config = {{"Mission5", five},
                   {"Mission6", RemoteText(builtIn6, "Remote Disappointment")},
                   {"Mission7", "{\"missionId\": 7, \"title\": "},  // not JSON
                   {"Mission8", nine},                              // names another mission
                   {"Mission31", RemoteText(builtIn31, "Never read")}};
    json wrongKind = RemoteText(builtIn7, "Wrong kind");
    wrongKind["moneyReward"] = "lots";
    config["Mission4"] = wrongKind;  // mission 4 with a reward of the wrong kind (its id is 7: either fault)
    std::ofstream(dir / "remote_config.json") << config.dump();

    GameProcess game({"--scene", "Game", "--data-dir", dir.string()});
    ASSERT_TRUE(testsupport::Eventually(
        [&] {
            game.Request({{"cmd", "step"}, {"frames", 6}});
            return RemoteConfigInitialised(game);
        },
        testsupport::kGenerousLimit, std::chrono::milliseconds(10)));

    // Without "enabled" mission 5 becomes disabled; the player's status stays.
    const json m5 = Mission(game, 5);
    EXPECT_EQ(m5["title"], "Remote Hope");
    EXPECT_EQ(m5["moneyReward"], 4242);
    EXPECT_EQ(m5["enabled"], false);
    EXPECT_EQ(m5["missionStatus"], "completed");
    const json m6 = Mission(game, 6);
    EXPECT_EQ(m6["title"], "Remote Disappointment");
    EXPECT_EQ(m6["enabled"], true);
    EXPECT_EQ(m6["missionStatus"], "avaible");

    EXPECT_EQ(Mission(game, 7), builtIn7);
    EXPECT_EQ(Mission(game, 8), builtIn8);
    EXPECT_EQ(Mission(game, 31), builtIn31);
    EXPECT_EQ(Mission(game, 4)["title"], "Waking the dead");

    // One warning for each bad text, naming its mission, and nothing above.
    int warnings = 0;
    const json lines = game.Request({{"cmd", "log"}})["lines"];
    for (const json& line : lines) {
        const std::string text = line.value("text", "");
        const std::string level = line.value("level", "");
        if (level == "error") ADD_FAILURE() << text;
        if (text.find("Remote mission") != std::string::npos) {
            EXPECT_EQ(level, "warning") << text;
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 3) << lines.dump(1);
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}
