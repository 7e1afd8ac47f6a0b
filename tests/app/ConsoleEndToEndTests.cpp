// The developer console in the running game: the back-quote key opens it and a
// typed line reaches the listeners of its event on the SDK's event bus.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using nlohmann::json;

TEST(ConsoleEndToEnd, BackQuoteOpensTheConsoleInTheRunningGame) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-console-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--data-dir", dir.string()});
    // The shipped configuration enables the console.
    ASSERT_EQ(game.Request({{"cmd", "sdk.listen"}, {"event", "AdvertisingShowInterstitial"}})["ok"], true);
    game.Request({{"cmd", "key"}, {"name", "BackQuote"}, {"down", true}});
    game.Request({{"cmd", "step"}, {"frames", 2}});
    game.Request({{"cmd", "key"}, {"name", "BackQuote"}, {"down", false}});
    EXPECT_TRUE(game.Request({{"cmd", "sdk.console"}})["open"].get<bool>());
    game.Request({{"cmd", "text"}, {"text", "AdvertisingShowInterstitial true"}});
    game.Request({{"cmd", "step"}, {"frames", 1}});
    game.Request({{"cmd", "key"}, {"name", "Return"}, {"down", true}});
    game.Request({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(game.Request({{"cmd", "sdk.console"}})["open"].get<bool>());
    const json raises = game.Request({{"cmd", "sdk.heard"}, {"event", "AdvertisingShowInterstitial"}})["raises"];
    ASSERT_EQ(raises.size(), 1u) << raises.dump();
    EXPECT_EQ(raises[0]["parameters"], json::array({"true"}));
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}
