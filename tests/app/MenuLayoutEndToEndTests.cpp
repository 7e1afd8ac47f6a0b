// The cross-promotion tile as the real executable lays it out: on every page of the main menu and
// in the game's HUD, at a 16:9 window, a 4:3 one and a wide phone, it lies on the screen and on no
// button of the page it shows on.
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetRects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr const char* kMenuTile = "/MenuCanvas/MainMenuPanel/CrossPromotionSlot/TileSlot/CrossPromoWidget/Tile";
constexpr const char* kListTile = "/MenuCanvas/MissionsSelectPanel/CrossPromotionSlot/TileSlot/CrossPromoWidget/Tile";
constexpr const char* kHudTile = "/CrossPromoCanvas/TileSlot/CrossPromoWidget/Tile";

using testsupport::Apart;
using testsupport::Inside;

struct Screen {
    int width, height;
};

class Layout {
public:
    Layout(Screen screen, std::vector<std::string> args) : m_screen(screen), m_game(WithSize(screen, std::move(args))) {}
    ~Layout() {
        m_game.Request({{"cmd", "quit"}});
        EXPECT_EQ(m_game.Finish(), 0);
    }

    json Ask(const json& request) { return m_game.Request(request); }
    void Step(int frames) { Ask({{"cmd", "step"}, {"frames", frames}}); }
    bool Active(const std::string& path) {
        const json found = Ask({{"cmd", "find"}, {"path", path}});
        return !found["objects"].empty() && found["objects"][0].value("active", false);
    }
    bool WaitUntil(const std::function<bool()>& done, int frames) {
        for (int f = 0; f < frames && !done(); f += 5) Step(5);
        return done();
    }
    void Click(const std::string& words) {
        EXPECT_TRUE(Ask({{"cmd", "click"}, {"text", words}}).value("clicked", false)) << words;
        Step(2);
    }

    // The tile is drawn whole on the screen, and every graphic taking pointers that it touches is
    // one of its own parts or lies behind a screen-wide shade (a page drawn over the other): a button
    // of the page the tile shows on never lies under or over it.
    void ExpectTheTileClear(const std::string& tilePath) {
        const json widgets = Ask({{"cmd", "widgets"}})["widgets"];
        int tileAt = -1;
        for (size_t i = 0; i < widgets.size(); ++i)
            if (widgets[i]["object"] == tilePath) tileAt = static_cast<int>(i);
        ASSERT_GE(tileAt, 0) << tilePath << " is not drawn: " << widgets.dump();
        const json& tile = widgets[tileAt];
        EXPECT_GE(tile["x"].get<float>(), 0);
        EXPECT_GE(tile["y"].get<float>(), 0);
        EXPECT_LE(tile["x"].get<float>() + tile["width"].get<float>(), m_screen.width + 0.5f);
        EXPECT_LE(tile["y"].get<float>() + tile["height"].get<float>(), m_screen.height + 0.5f);
        auto shade = [&](const json& w) {
            return w["width"].get<float>() >= m_screen.width - 1 && w["height"].get<float>() >= m_screen.height - 1;
        };
        for (int j = 0; j < static_cast<int>(widgets.size()); ++j) {
            const json& other = widgets[j];
            const std::string path = other["object"];
            if (j == tileAt || Inside(path, tilePath) || shade(other) || Apart(tile, other)) continue;
            bool shadeBetween = false;
            for (int k = std::min(j, tileAt) + 1; k < std::max(j, tileAt); ++k) shadeBetween = shadeBetween || shade(widgets[k]);
            EXPECT_TRUE(shadeBetween) << tilePath << " and " << path << " overlap: " << tile.dump() << " " << other.dump();
        }
    }

private:
    static std::vector<std::string> WithSize(Screen screen, std::vector<std::string> args) {
        args.insert(args.end(), {"--width", std::to_string(screen.width), "--height", std::to_string(screen.height)});
        return args;
    }

    Screen m_screen;
    GameProcess m_game;
};

const Screen kScreens[] = {{1280, 720}, {1024, 768}, {2340, 1080}};

std::string Name(Screen s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// The main menu and the pages opened over it, one after the other as a player opens them.
TEST(MenuLayoutEndToEnd, ThePromotionTileLiesOnNoButtonOfAnyMenuPage) {
    for (const Screen screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        testsupport::TempFolder data;
        Layout game(screen, {"--scene", "Menu", "--data-dir", data.string()});
        // A player some way into the chain: open, new and locked entries on the list's first page.
        game.Ask({{"cmd", "set"}, {"object", "DataManager"}, {"component", "DataManager"}, {"field", "finishedMissionId"},
                  {"value", 19}});
        ASSERT_TRUE(game.WaitUntil([&] { return game.Active(kMenuTile); }, 600)) << "no tile on the main menu";
        game.Step(70);  // past the menu's fade-in
        const std::string list = "/MenuCanvas/MissionsSelectPanel";
        auto listReady = [&] {
            return game.Ask({{"cmd", "call"}, {"object", list}, {"component", "MissionSelectPanel"},
                             {"operation", "pageReady"}})["result"] == true;
        };
        struct Page {
            const char* what;
            std::function<void()> open, close;
            const char* tile;
        };
        const Page pages[] = {
            {"main menu", [] {}, [] {}, kMenuTile},
            {"mission list, first page", [&] { game.Click("Missions"); }, [] {}, kListTile},
            {"mission list, second page",
             [&] {
                 game.Ask({{"cmd", "call"}, {"object", list}, {"component", "MissionSelectPanel"}, {"operation", "OnButton"},
                           {"args", {"NextPageButton"}}});
             },
             [&] { game.Click("Back"); }, kListTile},
            {"permanent shop",
             [&] {
                 game.Click("Shop");
                 game.WaitUntil([&] {
                     return game.Ask({{"cmd", "call"}, {"object", "ShopPanel"}, {"component", "ShopPanel"},
                                      {"operation", "IsOpened"}})["result"] == true;
                 }, 120);
             },
             [&] { game.Click("Back"); }, kMenuTile},
            {"daily rewards", [&] { game.Click("Daily"); }, [&] { game.Click("Close"); }, kMenuTile},
        };
        for (const Page& page : pages) {
            SCOPED_TRACE(page.what);
            page.open();
            ASSERT_TRUE(game.WaitUntil([&] { return game.Active(page.tile) && (page.tile != kListTile || listReady()); }, 120));
            game.Step(10);
            game.ExpectTheTileClear(page.tile);
            page.close();
            game.Step(10);
        }
    }
}

// The HUD's tile below the health bar, with the touch controls shown and without them.
TEST(MenuLayoutEndToEnd, ThePromotionTileLiesOnNoButtonOfTheHud) {
    for (const Screen screen : kScreens)
        for (const bool touch : {true, false}) {
            SCOPED_TRACE(Name(screen) + (touch ? " touch" : " desktop"));
            testsupport::TempFolder data;
            std::vector<std::string> args = {"--scene", "Game", "--data-dir", data.string()};
            if (touch) args.push_back("--touch");
            Layout game(screen, args);
            ASSERT_TRUE(game.WaitUntil([&] { return game.Active(kHudTile); }, 600));
            game.Step(10);
            game.ExpectTheTileClear(kHudTile);
        }
}

}  // namespace
