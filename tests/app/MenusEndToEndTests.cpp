// The way a player goes through the menus, on the real executable and a fresh
// data folder: consent, splash, menu, the open world, the pause menu, Escape over
// the shop, back to
// the menu, a mission from the list, and quitting from the menu.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

using nlohmann::json;

class Player {
public:
    explicit Player(GameProcess& game) : m_game(game) {}
    json Ask(const json& request) {
        json answer = m_game.Request(request);
        EXPECT_EQ(answer.value("ok", false), true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Step(int frames) { Ask({{"cmd", "step"}, {"frames", frames}}); }
    std::string Scene() { return Ask({{"cmd", "scene"}})["active"]; }
    bool WaitScene(const std::string& name, int maxFrames) {
        for (int f = 0; f < maxFrames && Scene() != name; f += 5) Step(5);
        return Scene() == name;
    }
    bool Active(const std::string& path) { return Ask({{"cmd", "get"}, {"object", path}})["object"].value("active", false); }
    bool WaitActive(const std::string& path, int maxFrames) {
        for (int f = 0; f < maxFrames && !Active(path); f += 5) Step(5);
        return Active(path);
    }
    /// Clicks the words on screen, as a player reads them.
    void Click(const std::string& words) {
        json answer = Ask({{"cmd", "click"}, {"text", words}});
        EXPECT_EQ(answer.value("clicked", false), true) << words;
    }
    void Press(const char* key) {
        Ask({{"cmd", "key"}, {"name", key}, {"down", true}});
        Step(2);
        Ask({{"cmd", "key"}, {"name", key}, {"down", false}});
        Step(2);
    }
    json Field(const std::string& object, const std::string& component, const std::string& field) {
        return Ask({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
    }
    float TimeScale() { return Ask({{"cmd", "time"}})["timeScale"]; }

private:
    GameProcess& m_game;
};

TEST(MenusEndToEnd, FromTheFirstStartThroughTheMenusIntoTheGameAndOut) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-menus-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto started = std::chrono::steady_clock::now();
    GameProcess game({"--data-dir", dir.string()});
    Player p(game);

    p.Step(3);
    ASSERT_EQ(p.Scene(), "Consent");
    p.Click("ACCEPT & PLAY");
    ASSERT_TRUE(p.WaitScene("Splash", 20));

    // The splash bar rises to full in about a second, then the menu comes.
    float last = -1;
    int frames = 0;
    while (p.Scene() == "Splash" && frames < 120) {
        float fill = p.Field("/SplashCanvas/ProgressBar/Fill", "Image", "fillAmount");
        EXPECT_GE(fill, last);
        last = fill;
        p.Step(5);
        frames += 5;
    }
    EXPECT_EQ(p.Scene(), "Menu");
    EXPECT_GT(last, 0.85f);
    EXPECT_NEAR(frames / 60.0, 1.0, 0.2);
    const double toMenu = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("process start to the first menu frame: %.0f ms (with the splash's second on the virtual clock)\n",
                toMenu * 1000);

    // The open world: the free game.
    p.Step(70);  // the menu's fade-in
    p.Click("Open World");
    ASSERT_TRUE(p.WaitScene("Game", 300));
    EXPECT_EQ(p.Field("MissionCurrentData", "MissionCurrentData", "current"), 0);
    p.Step(80);

    // Escape opens the pause menu in the free game; quit to the menu from it.
    p.Press("Escape");
    ASSERT_TRUE(p.Active("/PauseMenu/PauseCanvas"));
    EXPECT_EQ(p.TimeScale(), 0.0f);
    p.Press("Escape");
    EXPECT_FALSE(p.Active("/PauseMenu/PauseCanvas"));
    EXPECT_EQ(p.TimeScale(), 1.0f);
    // Escape over the in-game shop closes the shop, as its back button does, and pauses nothing.
    EXPECT_TRUE(p.Ask({{"cmd", "click"}, {"object", "/ShopHud/ShopButton"}}).value("clicked", false));
    ASSERT_TRUE(p.WaitActive("/ShopWindowInGame", 30));
    EXPECT_EQ(p.TimeScale(), 0.0f);
    p.Press("Escape");
    EXPECT_FALSE(p.Active("/ShopWindowInGame"));
    EXPECT_FALSE(p.Active("/PauseMenu/PauseCanvas"));
    EXPECT_EQ(p.TimeScale(), 1.0f);
    p.Press("Escape");
    p.Click("Quit to Menu");
    ASSERT_TRUE(p.WaitScene("Menu", 30));
    EXPECT_EQ(p.TimeScale(), 1.0f);  // the menu runs again

    // Mission 1 from the list: the game scene with its start panel.
    p.Step(70);
    p.Click("Missions");
    p.Step(20);
    p.Click("Castaway");
    ASSERT_TRUE(p.WaitScene("Game", 300));
    EXPECT_EQ(p.Field("MissionCurrentData", "MissionCurrentData", "current"), 1);
    ASSERT_TRUE(p.WaitActive("MissionStartPanel", 200));
    p.Step(30);
    json texts = p.Ask({{"cmd", "texts"}})["texts"];
    bool titleShown = false;
    for (const json& t : texts) titleShown = titleShown || t["text"] == "Castaway";
    EXPECT_TRUE(titleShown) << texts.dump();

    // Once the mission runs, pause, back to the menu, and quit from there.
    ASSERT_TRUE(p.WaitActive("/MissionFlow/MissionHud", 400));
    p.Step(240);
    p.Press("Escape");
    ASSERT_TRUE(p.Active("/PauseMenu/PauseCanvas"));
    p.Click("Quit to Menu");
    ASSERT_TRUE(p.WaitScene("Menu", 30));
    p.Step(70);
    std::filesystem::remove(dir / "shop_data.json");
    std::filesystem::remove(dir / "mission_data.json");
    p.Click("Quit");
    game.Request({{"cmd", "step"}, {"frames", 90}});  // the fade to black, then the program ends
    EXPECT_EQ(game.Finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "shop_data.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "mission_data.json"));
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// On a touch screen (--touch: the mouse is a finger) the menus work by taps, and
// the round pause button opens the pause menu in the free game, where the pause
// key of the player input does nothing.
TEST(MenusEndToEnd, TouchPlayersTapThroughTheMenuAndPauseWithTheButton) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-menus-touch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--data-dir", dir.string(), "--touch", "--scene", "Menu"});
    Player p(game);
    auto tap = [&](float x, float y) {
        p.Ask({{"cmd", "touch"}, {"finger", 1}, {"phase", "begin"}, {"x", x}, {"y", y}});
        p.Step(2);
        p.Ask({{"cmd", "touch"}, {"finger", 1}, {"phase", "end"}});
        p.Step(2);
    };
    auto where = [&](const std::string& words) {
        const json texts = p.Ask({{"cmd", "texts"}})["texts"];  // kept: the loop must not run over a temporary
        for (const json& t : texts)
            if (t["text"] == words) return std::pair{t["x"].get<float>(), t["y"].get<float>()};
        ADD_FAILURE() << "no text " << words;
        return std::pair{0.0f, 0.0f};
    };
    p.Step(70);
    auto [ox, oy] = where("Open World");
    tap(ox, oy);
    ASSERT_TRUE(p.WaitScene("Game", 300));
    p.Step(80);
    p.Press("Escape");  // the player input's pause button: nothing in the free game on a touch screen
    EXPECT_FALSE(p.Active("/PauseMenu/PauseCanvas"));
    ASSERT_TRUE(p.Active("/PauseMenu/TouchPause/PauseButton"));
    json button = p.Ask({{"cmd", "click"}, {"object", "/PauseMenu/TouchPause/PauseButton"}});
    EXPECT_EQ(button.value("clicked", false), true);
    p.Step(2);
    EXPECT_TRUE(p.Active("/PauseMenu/PauseCanvas"));
    EXPECT_EQ(p.TimeScale(), 0.0f);
    auto [rx, ry] = where("Resume");
    tap(rx, ry);
    EXPECT_FALSE(p.Active("/PauseMenu/PauseCanvas"));
    EXPECT_EQ(p.TimeScale(), 1.0f);
    p.Ask({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Escape (a phone's back key) closes the pause menu's pages one at a time, as their Back buttons
// do: a sub-page goes back to the page it was opened from, which stays open, and the pause page
// itself resumes the game.
TEST(MenusEndToEnd, EscapeClosesThePausePagesOneAtATime) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-menus-back-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--data-dir", dir.string(), "--scene", "Game"});
    Player p(game);
    p.Step(80);
    const std::string pause = "/PauseMenu/PauseCanvas", options = "/PauseMenu/OptionsCanvas";
    struct Case { const char* button; const char* page; };  // a page opened from the options page
    for (const Case c : {Case{"Controls", "/PauseMenu/ControlsCanvas"}, Case{"Audio", "/PauseMenu/AudioCanvas"}}) {
        SCOPED_TRACE(c.button);
        p.Press("Escape");
        ASSERT_TRUE(p.Active(pause));
        p.Click("Options");
        ASSERT_TRUE(p.Active(options));
        p.Click(c.button);
        ASSERT_TRUE(p.Active(c.page));
        p.Press("Escape");
        EXPECT_FALSE(p.Active(c.page));
        EXPECT_TRUE(p.Active(options)) << "the page beneath stays open";
        EXPECT_EQ(p.TimeScale(), 0.0f);
        p.Press("Escape");
        EXPECT_FALSE(p.Active(options));
        EXPECT_TRUE(p.Active(pause));
        EXPECT_EQ(p.TimeScale(), 0.0f) << "still paused";
        p.Press("Escape");
        EXPECT_FALSE(p.Active(pause));
        EXPECT_EQ(p.TimeScale(), 1.0f);
    }
    p.Ask({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

// On a touch screen the pause button opens the menu, and the phone's back key closes it again.
TEST(MenusEndToEnd, TheBackKeyResumesFromThePauseMenuOnATouchScreen) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-menus-back-touch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--data-dir", dir.string(), "--touch", "--scene", "Game"});
    Player p(game);
    p.Step(80);
    EXPECT_TRUE(p.Ask({{"cmd", "click"}, {"object", "/PauseMenu/TouchPause/PauseButton"}}).value("clicked", false));
    p.Step(2);
    ASSERT_TRUE(p.Active("/PauseMenu/PauseCanvas"));
    p.Click("Options");
    ASSERT_TRUE(p.Active("/PauseMenu/OptionsCanvas"));
    p.Press("Escape");
    EXPECT_TRUE(p.Active("/PauseMenu/PauseCanvas"));
    EXPECT_FALSE(p.Active("/PauseMenu/OptionsCanvas"));
    p.Press("Escape");
    EXPECT_FALSE(p.Active("/PauseMenu/PauseCanvas"));
    EXPECT_EQ(p.TimeScale(), 1.0f);
    p.Ask({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Every page over the main menu closes with Escape (a phone's back key) as with its own close
// button, and only the top page: the one beneath stays shown. On the bare main menu Escape does
// nothing.
TEST(MenusEndToEnd, EscapeClosesTheTopPageOverTheMainMenu) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-menus-pages-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--data-dir", dir.string(), "--scene", "Menu"});
    Player p(game);
    const std::string main = "/MenuCanvas/MainMenuPanel", missions = "/MenuCanvas/MissionsSelectPanel";
    const std::string tile = "/MenuCanvas/MainMenuPanel/CrossPromotionSlot/TileSlot/CrossPromoWidget/Tile";
    const std::string listTile = missions + "/CrossPromotionSlot/TileSlot/CrossPromoWidget/Tile";
    const std::string notice = "/MenuCanvas/RewardedVideoStatement";
    auto ask = [&](const std::string& object, const char* component, const char* operation, json args = json::array()) {
        return p.Ask({{"cmd", "call"}, {"object", object}, {"component", component}, {"operation", operation},
                      {"args", args}})["result"];
    };
    auto clickObject = [&](const std::string& object) {
        EXPECT_TRUE(p.Ask({{"cmd", "click"}, {"object", object}}).value("clicked", false)) << object;
    };
    auto waitFor = [&](const std::function<bool()>& done, int maxFrames) {
        for (int f = 0; f < maxFrames && !done(); f += 5) p.Step(5);
        return done();
    };
    auto openMissions = [&] {
        p.Click("Missions");
        p.Step(1);
        // Back (and so the back action) works once the list's page is built, as for a tap.
        ASSERT_TRUE(waitFor([&] { return ask(missions, "MissionSelectPanel", "pageReady") == true; }, 60));
    };
    ASSERT_TRUE(p.WaitActive(tile, 300));
    p.Step(70);  // past the menu's fade-in

    struct Page {
        const char* what;
        std::function<void()> open;
        std::string page;     // the page Escape closes
        std::string beneath;  // the page shown again (or still) after it
    };
    const Page pages[] = {
        {"the mission list", openMissions, missions, main},
        {"the permanent shop", [&] {
             p.Click("Shop");
             ASSERT_TRUE(waitFor([&] { return ask("/ShopWindow/ShopPanel", "ShopPanel", "IsOpened") == true; }, 120));
         }, "/ShopWindow", main},
        {"the daily rewards calendar", [&] { clickObject(main + "/DailyRewards/DailyRewardsButton"); },
         main + "/DailyRewards/DailyRewardsWindow", main},
        {"the cross-promotion window over the mission list", [&] {
             openMissions();
             clickObject(listTile);  // the list's own tile
             ASSERT_TRUE(p.WaitActive("/CrossPromoWindowCanvas/CrossPromoWindow", 30));
         }, "/CrossPromoWindowCanvas/CrossPromoWindow", missions},
        {"the mission list, with the window gone", [] {}, missions, main},
        {"the video's notice", [&] {
             ASSERT_TRUE(waitFor([&] { return ask("/Advertising", "Advertising", "IsRewardedVideoReady", {false}) == true; }, 1800));
             p.Click("Free $10000");
             ASSERT_TRUE(waitFor([&] { return !p.Ask({{"cmd", "find"}, {"component", "FakeRewardedVideoAd"}})["objects"].empty(); }, 120));
             ask("FakeRewardedVideo(Clone)", "FakeRewardedVideoAd", "Close");  // closed early: the notice says so
             ASSERT_TRUE(p.WaitActive(notice + "/Failure", 30));
         }, notice, main},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.what);
        page.open();
        ASSERT_TRUE(p.Active(page.page));
        p.Press("Escape");
        EXPECT_FALSE(p.Active(page.page));
        EXPECT_TRUE(p.Active(page.beneath));
        EXPECT_EQ(p.Scene(), "Menu");
    }
    // The bare main menu: the back key leaves it as it is.
    p.Press("Escape");
    p.Step(30);
    EXPECT_TRUE(p.Active(main));
    EXPECT_FALSE(p.Active(missions));
    EXPECT_EQ(p.Scene(), "Menu");
    p.Ask({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
