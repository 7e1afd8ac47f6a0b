// The follow camera of the real executable: on mission 17's open deck, at the start, it sits at
// the rig's full distance behind the castaway, not pulled in against the ship's stern cabin.
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using nlohmann::json;

namespace {

float Distance(const json& a, const json& b) {
    const float x = a[0].get<float>() - b[0].get<float>(), y = a[1].get<float>() - b[1].get<float>(),
                z = a[2].get<float>() - b[2].get<float>();
    return std::sqrt(x * x + y * y + z * z);
}

json PositionOf(GameProcess& game, const std::string& path) {
    const json found = game.Request({{"cmd", "find"}, {"path", path}});
    if (found["objects"].empty()) return json();
    return found["objects"][0]["position"];
}

TEST(CameraEndToEnd, OnTheShipsDeckTheCameraStartsAtTheRigsFullDistance) {
    testsupport::TempFolder data;
    GameProcess game({"--mission", "17", "--data-dir", data.string()});
    game.Request({{"cmd", "step"}, {"frames", 200}});
    const json offset = game.Request({{"cmd", "get"}, {"object", "/Player/CameraRig"}, {"component", "CameraPlayerFollow"},
                                      {"field", "positionOffset"}})["value"];
    ASSERT_TRUE(offset.is_object()) << offset.dump();
    const float full = std::sqrt(offset["x"].get<float>() * offset["x"].get<float>() +
                                 offset["y"].get<float>() * offset["y"].get<float>() +
                                 offset["z"].get<float>() * offset["z"].get<float>());
    // The rig places the camera at this offset from its pivot, unless something stands in the way.
    const json pivot = PositionOf(game, "/CameraPivot"), camera = PositionOf(game, "/CameraPivot/PlayerCamera");
    ASSERT_TRUE(pivot.is_array() && camera.is_array());
    EXPECT_GT(full, 3.0f);
    EXPECT_NEAR(Distance(pivot, camera), full, 0.1f) << "the camera is pulled in on the open deck";
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
