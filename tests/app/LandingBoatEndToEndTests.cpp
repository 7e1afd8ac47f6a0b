// Mission 5's landing boat in the real executable: a player who walks off the deck in the
// half second before the boat sails is taken aboard again where the ride began, and rides on
// the deck, never beside the hull over the sea.
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using nlohmann::json;
using testsupport::GameDriver;

struct Place {
    float x, y, z;
};

Place PositionOf(GameDriver& d, const json& query) {
    const json found = d.Find(query);
    EXPECT_EQ(found.size(), 1u) << query.dump();
    if (found.empty()) return {0, 0, 0};
    const json& p = found[0]["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

TEST(LandingBoatEndToEnd, APlayerWhoWalksOffBeforeTheBoatSailsRidesOnItsDeck) {
    const struct {
        const char* axis;
        float value;
    } walks[] = {{"Horizontal", 1}, {"Horizontal", -1}, {"Vertical", 1}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(std::string(walk.axis) + " " + std::to_string(walk.value));
        testsupport::TempFolder dir("landing-boat");
        GameProcess game({"--data-dir", (dir / "data").string(), "--mission", "5"});
        GameDriver d(game);
        d.Step(1);
        const Place seat = PositionOf(d, {{"name", "Player"}});
        const Place start = PositionOf(d, {{"component", "BoatTransform"}});
        // Straight off the deck (it is 2 m wide and 4.4 m long) until the boat takes the player.
        d.Ask({{"cmd", "axis"}, {"name", walk.axis}, {"value", walk.value}});
        for (int frames = 0; frames < 120 && d.Field("LandingBoat", "BoatTransform", "start") != true; ++frames) d.Step(1);
        d.Ask({{"cmd", "release"}});
        ASSERT_EQ(d.Field("LandingBoat", "BoatTransform", "start"), true);
        d.Step(180);  // three seconds of the ride
        const Place boat = PositionOf(d, {{"component", "BoatTransform"}});
        const Place player = PositionOf(d, {{"name", "Player"}});
        EXPECT_GT(std::hypot(boat.x - start.x, boat.z - start.z), 5.0f) << "the boat sails";
        // Where the ride began, relative to the boat: on its deck, not in the sea beside it.
        EXPECT_NEAR(player.x - boat.x, seat.x - start.x, 0.05f);
        EXPECT_NEAR(player.z - boat.z, seat.z - start.z, 0.05f);
        EXPECT_NEAR(player.y - boat.y, seat.y - start.y, 0.05f);
        EXPECT_EQ(d.Field("Player", "PlayerController", "controlsEnabled"), false);
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

}  // namespace
