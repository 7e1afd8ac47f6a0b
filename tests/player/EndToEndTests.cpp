// The real executable, headless, driven line by line through its automation interface.
#include "IslandBot.h"

#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Starts the real game with its own data folder, named after the process id, and hands IslandBot a
// callback that passes each JSON request to that process. The bot reads three points off the
// island, then walks, jumps and flies between them; each leg starts where the last one ended, so a
// failed leg ends the test. The game must then accept quit and exit with 0.
TEST(PlayerEndToEnd, TheBotWalksJumpsAndFliesInTheRealGame) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-player-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--scene", "Game", "--data-dir", dir.string()});
    auto found = game.Request({{"cmd", "find"}, {"component", "PlayerController"}});
    ASSERT_EQ(found["ok"], true) << found.dump();
    if (found["objects"].empty()) {
        // The skip returns from the test at once, so the process is told to quit and waited for
        // first.
        game.Request({{"cmd", "quit"}});
        game.Finish();
        GTEST_SKIP() << "this saltmarrow build does not register the player's components yet";
    }
    playertest::IslandBot bot([&game](const nlohmann::json& r) { return game.Request(r); });
    bot.Step(10);
    const auto spawn = playertest::IslandBot::Vec(bot.Field("Island", "IslandTerrain", "spawnPoint"));
    const auto rockTop = playertest::IslandBot::Vec(bot.Field("Island", "IslandTerrain", "rockTopPoint"));
    const auto cliffTop = playertest::IslandBot::Vec(bot.Field("Island", "IslandTerrain", "cliffTopPoint"));

    ASSERT_TRUE(bot.GoTo(spawn + (rockTop - spawn) * 0.5f, 0.8f)) << bot.errors();
    ASSERT_TRUE(bot.JumpOnto(rockTop, 1.1f)) << bot.errors();
    EXPECT_NEAR(bot.PlayerPosition().y, rockTop.y, 0.6f);
    ASSERT_TRUE(bot.FlyTo(cliffTop)) << bot.errors();
    const auto p = bot.PlayerPosition();
    EXPECT_LT(playertest::IslandBot::Flat(p, cliffTop), 3.0f);
    EXPECT_NEAR(p.y, cliffTop.y, 1.5f);
    EXPECT_EQ(bot.errors(), "");
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
