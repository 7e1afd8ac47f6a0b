// Every mission of the chain, 1 to 40, won in the real executable through the mission
// flow's own pieces: the player is moved by setting its position, enemies are killed
// through their damage components, a planted bomb's countdown is shortened. Each case
// then reads the completion panel, the reward, "nextMissionId" and both save files.
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using nlohmann::json;

class Driver : public testsupport::GameDriver {
public:
    using GameDriver::GameDriver;

    bool Active(const std::string& name) {
        const json found = Find({{"name", name}});
        return !found.empty() && found[0].value("active", false);
    }
    bool WaitActive(const std::string& name, int maxFrames) {
        for (int f = 0; f < maxFrames; f += 10) {
            if (Active(name)) return true;
            Step(10);
        }
        return Active(name);
    }
    json PositionOf(const std::string& path) { return Field(path, "Transform", "position"); }
    /// Puts the player at a point of the world (a little above it, so it lands).
    void MovePlayer(const json& position) {
        json p = position;
        if (p.is_array()) p[1] = p[1].get<float>() + 0.5f;
        else p["y"] = p.value("y", 0.0f) + 0.5f;
        Set("Player", "Transform", "position", p);
    }
    /// Kills every live character carrying `component` through its damage component.
    int KillAll(const std::string& component) {
        int killed = 0;
        for (const json& o : Find({{"component", component}})) {
            if (!o.value("active", false)) continue;
            const std::string path = o["path"];
            if (Field(path, "Damageable", "currentHitPoints").get<float>() <= 0) continue;
            Ask({{"cmd", "call"}, {"object", path}, {"component", "Damageable"}, {"operation", "ApplyDamage"},
                 {"args", {{{"amount", 100000}, {"damageSource", {0, 0, 0}}}}}});
            ++killed;
        }
        return killed;
    }
};

using testsupport::ReadFile;

/// The saves are written off the main thread: wait until the mission reads `completed` on disk.
std::string StatusOnDisk(const std::filesystem::path& dir, int id) {
    std::string status;
    for (int i = 0; i < 100 && status != "completed"; ++i) {
        try {
            const json doc = json::parse(ReadFile(dir / "mission_data.json"));
            for (const json& m : doc["missions"])
                if (m["missionId"] == id) status = m.value("missionStatus", "");
        } catch (const std::exception&) {
            status.clear();
        }
        if (status != "completed") std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status;
}

const char* kCompletePanel = "MissionCompletePanel";
const char* kSpawners[] = {"EnemyBehaviour", "RangedBehaviour"};

/// Fights until the panel shows: every round the player stands at each enemy spawn point in
/// turn (so each one comes within reach) and everything hostile that has appeared dies.
bool WinByKilling(Driver& d, bool boss) {
    const json points = d.Find({{"component", "EnemySpawnPoint"}});  // kept: the loop reads it throughout
    for (int round = 0; round < 40; ++round) {
        for (const json& p : points) {
            d.MovePlayer(d.PositionOf(p["path"]));
            d.Step(20);
        }
        d.Step(std::max(0, 130 - 20 * static_cast<int>(points.size())));
        if (boss) d.KillAll("Boss");
        else
            for (const char* kind : kSpawners) d.KillAll(kind);
        d.Step(5);
        if (d.Active(kCompletePanel)) return true;
    }
    return d.Active(kCompletePanel);
}

bool WinByDelivering(Driver& d) {
    d.MovePlayer(d.PositionOf(d.Find({{"component", "DeliveryTarget"}})[0]["path"]));
    return d.WaitActive(kCompletePanel, 120);
}

bool WinByDetonating(Driver& d) {
    const std::string run = d.Find({{"name", "RunAwaySpot"}}).empty() ? "" : "RunAwaySpot";
    d.MovePlayer(d.PositionOf(d.Find({{"component", "DeliveryTarget"}})[0]["path"]));
    if (!d.WaitActive("BombTimer", 120)) return false;
    if (!run.empty()) d.MovePlayer(d.PositionOf(d.Find({{"name", run}})[0]["path"]));
    d.Set("MissionFlow", "GameManager", "detonationTime", 1.0);  // the last second of the fuse
    return d.WaitActive(kCompletePanel, 400);
}

class MissionChain : public ::testing::TestWithParam<int> {
protected:
    testsupport::TempFolder folder{"saltmarrow-e2e-chain"};
    const std::filesystem::path dir = folder.path();
};

TEST_P(MissionChain, EachMissionIsWonAsItsTypeSaysAndLeadsToTheNext) {
    const int id = GetParam();
    GameProcess game({"--data-dir", dir.string(), "--mission", std::to_string(id)});
    Driver d(game);
    d.Step(2);
    d.Set("Player", "Damageable", "isGod", true);  // this test is about the objective, not the fight
    d.Step(28);
    ASSERT_EQ(d.Field("MissionCurrentData", "MissionCurrentData", "current"), id) << "the mission loaded";
    const json mission = d.Field("MissionCurrentData", "MissionCurrentData", "currentMission");
    const std::string type = mission["missionType"];
    const int reward = mission["moneyReward"];
    EXPECT_EQ(d.Find({{"name", "Mission" + std::to_string(id) + "(Clone)"}}).size(), 1u) << "its own object set";
    d.Step(240);  // the start panel
    ASSERT_EQ(d.Field("MissionFlow", "GameManager", "missionStarted"), true);

    bool won = false;
    if (type == "enemies" || type == "boss") won = WinByKilling(d, type == "boss");
    else if (type == "deliver" || type == "steal") won = WinByDelivering(d);
    else if (type == "detonate") won = WinByDetonating(d);
    ASSERT_TRUE(won) << "mission " << id << " (" << type << ") was not completed; killed "
                     << d.Field("MissionFlow", "GameManager", "targetsKilled") << ", failed "
                     << d.Active("MissionFailedPanel");
    d.Step(60);  // time slows to a standstill; the saves are queued

    EXPECT_EQ(d.TextOf("/MissionFlow/MissionPanels/MissionCompletePanel/Sheet/Reward"), "$" + std::to_string(reward));
    EXPECT_EQ(d.Field("MissionFlow", "GameManager", "nextMissionId"), id + 1);
    EXPECT_EQ(d.Active("FinishGamePanel"), id == 40) << "the finish panel follows the last mission only";
    EXPECT_EQ(StatusOnDisk(dir, id), "completed");
    EXPECT_TRUE(std::filesystem::exists(dir / "shop_data.json"));
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllMissions, MissionChain, ::testing::Range(1, 41),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mission" + std::to_string(info.param);
                         });

}  // namespace
