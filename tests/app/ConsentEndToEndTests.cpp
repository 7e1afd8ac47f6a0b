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
        EXPECT_EQ(ActiveScene(game), "Splash");
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    {
        GameProcess game({"--data-dir", dir.string()});
        game.Request({{"cmd", "step"}, {"frames", 3}});
        EXPECT_EQ(ActiveScene(game), "Splash");
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    std::filesystem::remove_all(dir);
}

// A finger on "ACCEPT & PLAY" answers the screen; the touch request names its finger
// with "finger" and keeps "id" for the request id, which comes back in the answer.
TEST(ConsentEndToEnd, TouchWithAFingerAndARequestIdAcceptsTheTerms) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-consent-touch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--data-dir", dir.string()});
    game.Request({{"cmd", "step"}, {"frames", 5}});
    ASSERT_EQ(ActiveScene(game), "Consent");
    nlohmann::json label;
    const nlohmann::json texts = game.Request({{"cmd", "texts"}})["texts"];
    for (const auto& t : texts)
        if (t.value("text", "") == "ACCEPT & PLAY") label = t;
    ASSERT_FALSE(label.is_null()) << texts.dump();
    for (const char* phase : {"begin", "end"}) {
        auto answer = game.Request({{"cmd", "touch"}, {"id", std::string("tap-") + phase}, {"finger", 3},
                                    {"phase", phase}, {"x", label["x"]}, {"y", label["y"]}});
        EXPECT_EQ(answer["ok"], true) << answer.dump();
        EXPECT_EQ(answer["id"], std::string("tap-") + phase);
        game.Request({{"cmd", "step"}, {"frames", 2}});
    }
    game.Request({{"cmd", "step"}, {"frames", 5}});
    EXPECT_EQ(ActiveScene(game), "Splash");
    // The older form: a numeric "id" and no "finger" is still the finger.
    EXPECT_EQ(game.Request({{"cmd", "touch"}, {"id", 2}, {"phase", "begin"}, {"x", 10}, {"y", 10}})["ok"], true);
    EXPECT_EQ(game.Request({{"cmd", "touch"}, {"id", 2}, {"phase", "end"}})["ok"], true);
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}
