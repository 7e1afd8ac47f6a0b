// The game's HUD as drawn by the real executable: no button lies on another,
// on a touch screen (every control shown) or on the desktop, at a wide screen too.
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// A graphic inside another (a stick's handle, a button's icon) is part of it.
bool Inside(const std::string& inner, const std::string& outer) {
    return inner.size() > outer.size() && inner.compare(0, outer.size() + 1, outer + "/") == 0;
}

bool Apart(const json& a, const json& b) {
    return a["x"].get<float>() + a["width"].get<float>() <= b["x"].get<float>() ||
           b["x"].get<float>() + b["width"].get<float>() <= a["x"].get<float>() ||
           a["y"].get<float>() + a["height"].get<float>() <= b["y"].get<float>() ||
           b["y"].get<float>() + b["height"].get<float>() <= a["y"].get<float>();
}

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

// The touch HUD's counter panel says only what the player can use: in the landing boat of mission 27 (no
// bomb button) and in Fort Island's fight (mission 30) no backdrop is drawn without a count on
// it, and the bomb count shows only beside the bomb button.
TEST(HudLayoutEndToEnd, TheTouchCounterPanelShowsNoEmptyBackdrop) {
    const std::string panel = "/CombatHud/TouchReadout/AmmoPanel";
    struct Case { const char* mission; int frames; };
    for (const Case c : {Case{"27", 600}, Case{"30", 300}}) {
        SCOPED_TRACE(std::string("mission ") + c.mission);
        testsupport::TempFolder data;
        GameProcess game({"--touch", "--mission", c.mission, "--data-dir", data.string()});
        game.Request({{"cmd", "step"}, {"frames", c.frames}});
        bool backdrop = false;
        const json drawn = game.Request({{"cmd", "widgets"}, {"all", true}});
        for (const json& w : drawn["widgets"]) backdrop |= w["object"] == panel;
        std::vector<std::string> counts;
        const json texts = game.Request({{"cmd", "texts"}});
        for (const json& t : texts["texts"])
            if (Inside(t["object"], panel)) counts.push_back(t["object"]);
        EXPECT_EQ(backdrop, !counts.empty()) << "backdrop drawn: " << backdrop << ", counts: " << counts.size();
        const json button = game.Request({{"cmd", "find"}, {"path", "/HUD/TouchControls/Grenade"}});
        const bool bombButton = !button["objects"].empty() && button["objects"][0]["active"].get<bool>();
        const bool bombCount = std::find(counts.begin(), counts.end(), panel + "/GrenadeAmmunition") != counts.end();
        EXPECT_EQ(bombCount, bombButton) << "the bomb count goes with the bomb button";
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

}  // namespace
