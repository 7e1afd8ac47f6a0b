// The mission's panels take the player's input: while the start, result or pause panel
// is up, a click or tap where the HUD's shop button or the "More games" tile is drawn
// opens nothing, and the panel's own buttons still work. Mouse on the desktop, fingers
// on a touch screen.
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

const char* kShopButton = "/ShopHud/ShopButton";
const char* kTile = "/CrossPromoCanvas/TileSlot/CrossPromoWidget/Tile";
const char* kShop = "/ShopWindowInGame";
const char* kPromoWindow = "/CrossPromoCanvas/CrossPromoWindow";
const char* kPanels = "/MissionFlow/MissionPanels/";

class Player : public testsupport::GameDriver {
public:
    Player(GameProcess& game, bool touch) : GameDriver(game), m_touch(touch) {}

    bool Active(const std::string& path) {
        const json found = Find({{"path", path}});
        return !found.empty() && found[0]["active"] == true;
    }
    bool StepUntil(int frames, const std::function<bool()>& done) {
        for (int f = 0; f < frames && !done(); f += 5) Step(5);
        return done();
    }
    /// The centre of a graphic as it is drawn now (it need not be the top-most there).
    std::optional<std::pair<float, float>> DrawnAt(const std::string& path) {
        const json answer = Ask({{"cmd", "widgets"}});
        for (const json& w : answer["widgets"])
            if (w["object"] == path)
                return std::make_pair(w["x"].get<float>() + w["width"].get<float>() / 2,
                                      w["y"].get<float>() + w["height"].get<float>() / 2);
        return std::nullopt;
    }
    std::pair<float, float> CentreOf(const std::string& path) {
        if (auto at = DrawnAt(path)) return *at;
        ADD_FAILURE() << path << " is not drawn";
        return {-1, -1};
    }
    /// A press and release at a point: the left mouse button, or a finger.
    void Tap(std::pair<float, float> at) {
        const auto [x, y] = at;
        if (m_touch) {
            Ask({{"cmd", "touch"}, {"finger", 1}, {"phase", "begin"}, {"x", x}, {"y", y}});
            Step(2);
            Ask({{"cmd", "touch"}, {"finger", 1}, {"phase", "end"}, {"x", x}, {"y", y}});
        } else {
            Ask({{"cmd", "mouse"}, {"x", x}, {"y", y}});
            Step(1);
            Ask({{"cmd", "mouse"}, {"x", x}, {"y", y}, {"button", 0}, {"down", true}});
            Step(2);
            Ask({{"cmd", "mouse"}, {"x", x}, {"y", y}, {"button", 0}, {"down", false}});
        }
        Step(3);
    }
    /// Taps a widget once it is drawn (a window may fade in).
    void TapWidget(const std::string& path) {
        StepUntil(60, [&] { return DrawnAt(path).has_value(); });
        Tap(CentreOf(path));
    }
    void Call(const char* object, const char* component, const char* operation) {
        Ask({{"cmd", "call"}, {"object", object}, {"component", component}, {"operation", operation}, {"args", json::array()}});
    }
    /// Taps where the shop button and the tile are drawn: neither window opens, the panel stays.
    void ExpectTheHudDoesNotAct(const std::string& panel, const std::pair<float, float>& shop,
                                const std::pair<float, float>& tile) {
        Tap(shop);
        Tap(tile);
        Step(10);
        EXPECT_FALSE(Active(kShop)) << "the shop opened over " << panel;
        EXPECT_FALSE(Active(kPromoWindow)) << "the cross-promotion window opened over " << panel;
        EXPECT_TRUE(Active(panel)) << panel << " went away";
    }

private:
    bool m_touch;
};

void PlayThroughThePanels(bool touch) {
    testsupport::TempFolder dir("saltmarrow-e2e-modal-panels");
    std::vector<std::string> args = {"--data-dir", dir.path().string(), "--mission", "1"};
    if (touch) args.push_back("--touch");
    GameProcess game(args);
    Player p(game, touch);
    const std::string start = std::string(kPanels) + "MissionStartPanel";
    const std::string complete = std::string(kPanels) + "MissionCompletePanel";
    const std::string failed = std::string(kPanels) + "MissionFailedPanel";

    ASSERT_TRUE(p.StepUntil(300, [&] { return p.Active(start) && p.DrawnAt(kTile) && p.DrawnAt(kShopButton); }));
    const auto shop = p.CentreOf(kShopButton);
    const auto tile = p.CentreOf(kTile);
    p.ExpectTheHudDoesNotAct(start, shop, tile);
    ASSERT_TRUE(p.StepUntil(600, [&] { return !p.Active(start); }));
    p.Step(30);

    if (touch) {
        // In play the same taps open both windows, and their own buttons close them.
        p.Tap(tile);
        ASSERT_TRUE(p.StepUntil(30, [&] { return p.Active(kPromoWindow); }));
        p.TapWidget(std::string(kPromoWindow) + "/Panel/CancelButton");
        EXPECT_TRUE(p.StepUntil(30, [&] { return !p.Active(kPromoWindow); }));
        p.Tap(shop);
        ASSERT_TRUE(p.StepUntil(30, [&] { return p.Active(kShop); }));
        p.TapWidget(std::string(kShop) + "/ShopPanel/ShopBackButton");
        EXPECT_TRUE(p.StepUntil(30, [&] { return !p.Active(kShop); }));
    }

    // The pause screen: opened by its button on a touch screen, by Escape on the desktop.
    if (touch) {
        p.TapWidget("/PauseMenu/TouchPause/PauseButton");
    } else {
        p.Ask({{"cmd", "key"}, {"name", "Escape"}, {"down", true}});
        p.Step(2);
        p.Ask({{"cmd", "key"}, {"name", "Escape"}, {"down", false}});
        p.Step(2);
    }
    ASSERT_TRUE(p.StepUntil(30, [&] { return p.Active("/PauseMenu/PauseCanvas"); }));
    p.ExpectTheHudDoesNotAct("/PauseMenu/PauseCanvas", shop, tile);
    p.TapWidget("/PauseMenu/PauseCanvas/Resume");
    EXPECT_TRUE(p.StepUntil(30, [&] { return !p.Active("/PauseMenu/PauseCanvas"); }));
    EXPECT_EQ(p.Ask({{"cmd", "time"}})["timeScale"], 1.0);

    // Failed: the HUD stays still; Retry starts the mission afresh.
    p.Call("/MissionFlow", "GameManager", "MissionFailed");
    ASSERT_TRUE(p.StepUntil(120, [&] { return p.Active(failed); }));
    p.CloseInterstitial();
    p.ExpectTheHudDoesNotAct(failed, shop, tile);
    p.TapWidget(failed + "/Sheet/Retry");
    ASSERT_TRUE(p.StepUntil(300, [&] { return p.Active(start); })) << "Retry did not act";
    EXPECT_FALSE(p.Active(failed));
    ASSERT_TRUE(p.StepUntil(600, [&] { return !p.Active(start); }));

    // Completed: the same; Continue goes on to the next mission.
    p.Call("/MissionFlow", "GameManager", "CompleteMission");
    ASSERT_TRUE(p.StepUntil(120, [&] { return p.Active(complete); }));
    p.CloseInterstitial();
    p.ExpectTheHudDoesNotAct(complete, shop, tile);
    p.TapWidget(complete + "/Sheet/Continue");
    ASSERT_TRUE(p.StepUntil(300, [&] { return p.Active(start); })) << "Continue did not act";
    EXPECT_EQ(p.Field("MissionCurrentData", "MissionCurrentData", "current"), 2);

    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

TEST(ModalPanelsEndToEnd, TheMouseOnlyReachesThePanelsOwnButtons) { PlayThroughThePanels(false); }

TEST(ModalPanelsEndToEnd, FingersOnlyReachThePanelsOwnButtons) { PlayThroughThePanels(true); }

}  // namespace
