// The game's HUD as drawn by the real executable: no button lies on another,
// on a touch screen (every control shown) or on the desktop, at a wide screen too.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <string>

using nlohmann::json;

namespace {

// A graphic inside another (a stick's handle, a button's icon) is part of it.
bool Inside(const std::string& inner, const std::string& outer) {
    return inner.size() > outer.size() && inner.compare(0, outer.size() + 1, outer + "/") == 0;
}

void ExpectNoOverlap(std::vector<std::string> args) {
    args.insert(args.end(), {"--scene", "Game", "--width", "2340", "--height", "1080"});
    GameProcess game(args);
    game.Request({{"cmd", "step"}, {"frames", 30}});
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
            const bool apart = a["x"].get<float>() + a["width"].get<float>() <= b["x"].get<float>() ||
                               b["x"].get<float>() + b["width"].get<float>() <= a["x"].get<float>() ||
                               a["y"].get<float>() + a["height"].get<float>() <= b["y"].get<float>() ||
                               b["y"].get<float>() + b["height"].get<float>() <= a["y"].get<float>();
            EXPECT_TRUE(apart) << pa << " covers " << pb;
        }
    }
    EXPECT_EQ(buttons, 1) << widgets.dump();
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

TEST(HudLayoutEndToEnd, NoTwoButtonsOverlapOnATouchScreen) { ExpectNoOverlap({"--touch"}); }

TEST(HudLayoutEndToEnd, NoTwoButtonsOverlapOnTheDesktop) { ExpectNoOverlap({}); }

}  // namespace
