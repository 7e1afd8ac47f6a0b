// The consent screen comes first on a fresh data folder; once answered, the game
// goes on at once, and the next start goes straight through.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {
std::string ActiveScene(GameProcess& game) { return game.Request({{"cmd", "scene"}})["active"]; }
}  // namespace

TEST(ConsentEndToEnd, FirstStartAsksThenTheNextStartGoesStraightThrough) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-consent-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        GameProcess game({"--data-dir", dir.string()});
        game.Request({{"cmd", "step"}, {"frames", 5}});
        EXPECT_EQ(ActiveScene(game), "Consent");
        auto click = game.Request({{"cmd", "click"}, {"object", "/ConsentScreen/Window/CardEdge/Card/Accept"}});
        EXPECT_EQ(click["clicked"], true) << click.dump();
        game.Request({{"cmd", "step"}, {"frames", 5}});
        EXPECT_EQ(ActiveScene(game), "Game");
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    {
        GameProcess game({"--data-dir", dir.string()});
        game.Request({{"cmd", "step"}, {"frames", 3}});
        EXPECT_EQ(ActiveScene(game), "Game");
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    std::filesystem::remove_all(dir);
}
