// The game's HUD as drawn by the real executable: no button lies on another,
// on a touch screen (every control shown) or on the desktop, at a wide screen too.
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetRects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

using testsupport::Apart;
using testsupport::Inside;

constexpr float kWidth = 2340, kHeight = 1080;

// `where` picks the scene or mission; a mission's HUD comes after its start panel.
void ExpectNoOverlap(std::vector<std::string> args, std::vector<std::string> where = {"--scene", "Game"},
                     int frames = 30) {
    args.insert(args.end(), where.begin(), where.end());
    args.insert(args.end(), {"--width", "2340", "--height", "1080"});
    GameProcess game(args);
    game.Request({{"cmd", "step"}, {"frames", frames}});
    const json all = game.Request({{"cmd", "widgets"}});
    json widgets = json::array();
    for (const json& w : all["widgets"])
        if (w["width"].get<float>() < 1000 && w["height"].get<float>() < 800) widgets.push_back(w);  // not a screen shade
    ASSERT_GE(widgets.size(), 2u) << all.dump();
    int buttons = 0;
    for (size_t i = 0; i < widgets.size(); ++i) {
        const json& a = widgets[i];
        buttons += a["object"].get<std::string>().find("ShopButton") != std::string::npos;
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const json& b = widgets[j];
            const std::string pa = a["object"], pb = b["object"];
            if (Inside(pa, pb) || Inside(pb, pa)) continue;
            EXPECT_TRUE(Apart(a, b)) << pa << " covers " << pb;
        }
    }
    // The minimap takes no pointers, so it is no widget: with the in-game banner it fills the banner's
    // minimap slot, given as fractions of the screen, and no button may lie on it.
    const json slot = game.Request({{"cmd", "get"}, {"object", "/BannerInGame/MinimapTarget"}, {"component", "RectTransform"}});
    if (slot.value("ok", false)) {
        const json& lo = slot["fields"]["anchorMin"];
        const json& hi = slot["fields"]["anchorMax"];
        const json minimap = {{"x", lo["x"].get<float>() * kWidth}, {"y", lo["y"].get<float>() * kHeight},
                              {"width", (hi["x"].get<float>() - lo["x"].get<float>()) * kWidth},
                              {"height", (hi["y"].get<float>() - lo["y"].get<float>()) * kHeight}};
        for (const json& w : widgets) EXPECT_TRUE(Apart(w, minimap)) << w["object"] << " lies on the minimap";
    }
    EXPECT_EQ(buttons, 1) << widgets.dump();
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

TEST(HudLayoutEndToEnd, NoTwoButtonsOverlapOnATouchScreen) { ExpectNoOverlap({"--touch"}); }

TEST(HudLayoutEndToEnd, NoTwoButtonsOverlapOnTheDesktop) { ExpectNoOverlap({}); }

// In a mission with every combat button shown (Fort Island's, after the start panel), the pause button
// still finds room beside the blade button and the banner's minimap.
TEST(HudLayoutEndToEnd, NoButtonLiesOnAnotherOrTheMinimapInAnArmedMissionOnATouchScreen) {
    ExpectNoOverlap({"--touch"}, {"--mission", "30"}, 300);
}

json Find(GameProcess& game, const std::string& path) {
    const json found = game.Request({{"cmd", "find"}, {"path", path}});
    return found["objects"].empty() ? json() : found["objects"][0];
}

json WidgetOf(const json& widgets, const std::string& path) {
    for (const json& w : widgets)
        if (w["object"] == path) return w;
    return json();
}

float Call(GameProcess& game, const std::string& object, const char* component, const char* operation) {
    return game.Request({{"cmd", "call"}, {"object", object}, {"component", component}, {"operation", operation}})["result"];
}

// Taps the weapon-change button until a counted firearm is in hand (or gives up).
void TakeUpTheLentFirearm(GameProcess& game, const std::string& countPath) {
    for (int tap = 0; tap < 8 && !Find(game, countPath).value("active", false); ++tap) {
        const json change = WidgetOf(game.Request({{"cmd", "widgets"}})["widgets"], "/HUD/TouchControls/Change");
        ASSERT_FALSE(change.is_null()) << "no weapon-change button";
        const float x = change["x"].get<float>() + change["width"].get<float>() / 2;
        const float y = change["y"].get<float>() + change["height"].get<float>() / 2;
        game.Request({{"cmd", "touch"}, {"finger", 3}, {"phase", "begin"}, {"x", x}, {"y", y}});
        game.Request({{"cmd", "step"}, {"frames", 3}});
        game.Request({{"cmd", "touch"}, {"finger", 3}, {"phase", "end"}});
        game.Request({{"cmd", "step"}, {"frames", 20}});
    }
}

// Every count lies on the backdrop, and the backdrop is its counts' text and a margin, no more (in
// canvas units; a lone digit gets a square badge), just left of the bomb button with the bomb count
// level with it.
void ExpectTheBackdropFits(GameProcess& game, const json& drawn, const std::vector<std::string>& counts) {
    const std::string panel = "/CombatHud/TouchReadout/AmmoPanel";
    const json backdrop = WidgetOf(drawn, panel);

    const float bx = backdrop["x"], by = backdrop["y"], bw = backdrop["width"], bh = backdrop["height"];
    float widest = 0, tall = 0;
    for (const std::string& count : counts) {
        const json w = WidgetOf(drawn, count);
        ASSERT_FALSE(w.is_null()) << count;
        EXPECT_GE(w["x"].get<float>(), bx - 0.5f) << count;
        EXPECT_GE(w["y"].get<float>(), by - 0.5f) << count;
        EXPECT_LE(w["x"].get<float>() + w["width"].get<float>(), bx + bw + 0.5f) << count;
        EXPECT_LE(w["y"].get<float>() + w["height"].get<float>(), by + bh + 0.5f) << count;
        const float textWidth = Call(game, count, "Text", "preferredWidth");
        const float textHeight = Call(game, count, "Text", "preferredHeight");
        widest = std::max({widest, textWidth, textHeight});
        tall += textHeight;
    }
    const json size = game.Request({{"cmd", "get"}, {"object", panel}, {"component", "RectTransform"},
                                    {"field", "sizeDelta"}})["value"];
    const float margin = game.Request({{"cmd", "get"}, {"object", panel}, {"component", "AmmunitionReadout"},
                                       {"field", "padding"}})["value"];
    EXPECT_LE(size["x"].get<float>(), widest + 2 * margin + 0.5f) << "backdrop " << size.dump();
    EXPECT_LE(size["y"].get<float>(), tall + 2 * margin + 0.5f) << "backdrop " << size.dump();

    // Beside the bomb button: just left of it, the bomb count level with it.
    const json bomb = WidgetOf(drawn, "/HUD/TouchControls/Grenade");
    ASSERT_FALSE(bomb.is_null());
    const float buttonLeft = bomb["x"];
    EXPECT_LE(bx + bw, buttonLeft);
    EXPECT_GE(bx + bw, buttonLeft - 30);
    const json bombRow = WidgetOf(drawn, panel + "/GrenadeAmmunition");
    if (bombRow.is_null()) return;
    const float rowMiddle = bombRow["y"].get<float>() + bombRow["height"].get<float>() / 2;
    EXPECT_GE(rowMiddle, bomb["y"].get<float>());
    EXPECT_LE(rowMiddle, bomb["y"].get<float>() + bomb["height"].get<float>());
}

// The touch HUD's counter panel says only what the player can use, on a backdrop that fits it: in the
// landing boat of mission 27 (no bomb button) and in Fort Island's fight (mission 30, bombs only, then
// with a musket lent, which counts its balls) no backdrop is drawn without a count on it, the bomb count
// shows only beside the bomb button, and the backdrop is no larger than its counts and a margin.
TEST(HudLayoutEndToEnd, TheTouchCounterPanelShowsNoEmptyBackdropAndFitsItsCounts) {
    const std::string panel = "/CombatHud/TouchReadout/AmmoPanel";
    const std::string gunCount = panel + "/AmmunitionText", bombCount = panel + "/GrenadeAmmunition";
    struct Case { const char* mission; int frames; const char* lentFirearm; size_t counts; };
    for (const Case c : {Case{"27", 600, nullptr, 0}, Case{"30", 300, nullptr, 1}, Case{"30", 300, "M4", 2}}) {
        SCOPED_TRACE(std::string("mission ") + c.mission + (c.lentFirearm ? std::string(" with ") + c.lentFirearm : ""));
        testsupport::TempFolder data;
        GameProcess game({"--touch", "--mission", c.mission, "--data-dir", data.string()});
        game.Request({{"cmd", "step"}, {"frames", c.frames}});
        if (c.lentFirearm) {
            const json found = game.Request({{"cmd", "find"}, {"component", "PlayerController"}});
            ASSERT_FALSE(found["objects"].empty());
            const std::string player = found["objects"][0]["path"];
            ASSERT_TRUE(game.Request({{"cmd", "set"}, {"object", player}, {"component", "PlayerController"},
                                      {"field", "missionItems"}, {"value", json::array({c.lentFirearm})}})["ok"].get<bool>());
            TakeUpTheLentFirearm(game, gunCount);
        }
        game.Request({{"cmd", "step"}, {"frames", 2}});
        const json drawn = game.Request({{"cmd", "widgets"}, {"all", true}})["widgets"];
        const json backdrop = WidgetOf(drawn, panel);
        std::vector<std::string> counts;
        const json texts = game.Request({{"cmd", "texts"}});
        for (const json& t : texts["texts"])
            if (Inside(t["object"], panel)) counts.push_back(t["object"]);
        EXPECT_EQ(counts.size(), c.counts);
        EXPECT_EQ(!backdrop.is_null(), !counts.empty()) << "backdrop drawn: " << !backdrop.is_null() << ", counts: " << counts.size();
        const json button = Find(game, "/HUD/TouchControls/Grenade");
        const bool bombButton = !button.is_null() && button["active"].get<bool>();
        const bool bombShown = std::find(counts.begin(), counts.end(), bombCount) != counts.end();
        EXPECT_EQ(bombShown, bombButton) << "the bomb count goes with the bomb button";
        if (!backdrop.is_null()) ExpectTheBackdropFits(game, drawn, counts);
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

}  // namespace
