// Playing the shipped game scene in the real executable as a desktop player
// does: the first frame, mouse look, the follow camera among the palms, the
// developer console, and the sea.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

using nlohmann::json;

namespace {

// By name: the pivot leaves the player's hierarchy on the first step.
constexpr const char* kCamera = "PlayerCamera";
constexpr const char* kLookAt = "LookAt";
constexpr const char* kPivot = "CameraPivot";

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec ToVec(const json& v) {
    if (v.is_array()) return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
    return {v["x"].get<double>(), v["y"].get<double>(), v["z"].get<double>()};
}
double Distance(const Vec& a, const Vec& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
double Flat(const Vec& a, const Vec& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

class PlayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("saltmarrow-e2e-play-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        game = std::make_unique<GameProcess>(std::vector<std::string>{"--scene", "Game", "--data-dir", dir.string()});
    }
    void TearDown() override {
        game->Request({{"cmd", "quit"}});
        EXPECT_EQ(game->Finish(), 0);
        game.reset();
        std::filesystem::remove_all(dir);
    }
    json Do(const json& request) {
        json answer = game->Request(request);
        EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Step(int frames) { Do({{"cmd", "step"}, {"frames", frames}}); }
    Vec Position(const std::string& path) {
        return ToVec(Do({{"cmd", "get"}, {"object", path}, {"component", "Transform"}, {"field", "position"}})["value"]);
    }
    double Yaw() {
        return ToVec(Do({{"cmd", "get"}, {"object", kPivot}, {"component", "Transform"}, {"field", "eulerAngles"}})["value"]).y;
    }
    std::string LockState() { return Do({{"cmd", "cursor"}})["lockState"]; }
    void Key(const char* name) {
        Do({{"cmd", "key"}, {"name", name}, {"down", true}});
        Step(2);
        Do({{"cmd", "key"}, {"name", name}, {"down", false}});
        Step(1);
    }

    std::filesystem::path dir;
    std::unique_ptr<GameProcess> game;
};

TEST_F(PlayEndToEnd, TheFirstFrameShowsThePlayerFromBehind) {
    Step(1);
    const Vec camera = Position(kCamera), player = Position("/Player");
    EXPECT_GT(Distance(camera, player), 3.0) << "the camera is on its anchor, not at the player's feet";
    EXPECT_GT(camera.y, player.y + 1.0);
    // Keyboard and mouse: no on-screen stick or buttons, from the first frame on.
    for (const char* control : {"Joystick", "Jump", "Attack"}) {
        const json found = Do({{"cmd", "find"}, {"name", control}})["objects"];
        ASSERT_FALSE(found.empty()) << control;
        EXPECT_EQ(found[0]["active"], false) << control;
    }
}

TEST_F(PlayEndToEnd, MouseLookLocksTheCursorAndReadsRelativeMotion) {
    Step(3);
    EXPECT_EQ(LockState(), "Locked");
    EXPECT_EQ(Do({{"cmd", "cursor"}})["visible"], false);

    // The pointer's first reading is where it is, not a motion from the corner.
    const double before = Yaw();
    Do({{"cmd", "mouse"}, {"x", 640}, {"y", 360}});
    Step(3);
    EXPECT_NEAR(Yaw(), before, 0.01);

    // Relative motion turns the view, as far as it goes.
    double turned = 0;
    for (int i = 0; i < 20; ++i) {
        const double from = Yaw();
        Do({{"cmd", "mouse"}, {"dx", 100}, {"dy", 0}});
        Step(1);
        double d = Yaw() - from;
        if (d < -180) d += 360;
        if (d > 180) d -= 360;
        turned += d;
    }
    EXPECT_GT(std::fabs(turned), 200.0) << "the turn has no edge: " << turned;

    // Freed for the console and while the window has no focus.
    Key("BackQuote");
    EXPECT_EQ(LockState(), "None");
    EXPECT_EQ(Do({{"cmd", "cursor"}})["visible"], true);
    Key("Escape");
    EXPECT_EQ(LockState(), "Locked");
    Do({{"cmd", "focus"}, {"focused", false}});
    Step(1);
    EXPECT_EQ(LockState(), "None");
    Do({{"cmd", "focus"}, {"focused", true}});
    Step(1);
    EXPECT_EQ(LockState(), "Locked");
}

TEST_F(PlayEndToEnd, WalkingPastAPalmTheCameraStaysBehindThePlayer) {
    Step(10);
    // Stand just in front of a palm, its trunk right on the line from the look
    // point to the camera.
    const json trunks = Do({{"cmd", "find"}, {"name", "Trunk"}})["objects"];
    ASSERT_FALSE(trunks.empty());
    const Vec trunk = ToVec(trunks[0]["position"]);
    auto lineToCamera = [&] {
        const Vec camera = Position(kCamera), look = Position(kLookAt);
        const double len = Flat(camera, look);
        return Vec{(camera.x - look.x) / len, 0, (camera.z - look.z) / len};
    };
    const Vec back = lineToCamera();
    const Vec spawn = Position("/Player");
    Do({{"cmd", "set"}, {"object", "/Player"}, {"component", "Transform"}, {"field", "position"},
        {"value", json::array({trunk.x - back.x * 1.5, trunk.y + 0.5, trunk.z - back.z * 1.5})}});
    Step(60);
    {
        // The look point sits on the shoulder: move across by its offset from the trunk.
        const Vec look = Position(kLookAt), player = Position("/Player"), along = lineToCamera();
        const double dx = trunk.x - look.x, dz = trunk.z - look.z, t = dx * along.x + dz * along.z;
        Do({{"cmd", "set"}, {"object", "/Player"}, {"component", "Transform"}, {"field", "position"},
            {"value", json::array({player.x + dx - t * along.x, player.y + 0.3, player.z + dz - t * along.z})}});
    }
    Step(30);
    EXPECT_GE(Do({{"cmd", "get"}, {"object", "CameraRig"}, {"component", "CameraOccluderFade"}, {"field", "hiddenCount"}})
                  ["value"].get<int>(),
              1)
        << "the palm in the line of sight is hidden, so it does not cover the player";
    // The distance that matters is from the player's head (the pivot): the look
    // point itself moves when the camera is pulled in.
    Do({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 0.3}});
    double nearest = 1e9;
    for (int i = 0; i < 30; ++i) {
        nearest = std::min(nearest, Distance(Position(kCamera), Position(kPivot)));
        Step(2);
    }
    Do({{"cmd", "axis"}, {"name", "Vertical"}, {"value", nullptr}});
    EXPECT_GT(nearest, 3.5) << "a palm trunk does not pull the camera in (from " << spawn.x << ", " << spawn.z << ")";
}

TEST_F(PlayEndToEnd, TheConsoleShowsTheTypedLineAndHelpListsTheCommands) {
    Step(5);
    Key("BackQuote");
    Do({{"cmd", "text"}, {"text", "help"}});
    Step(2);
    bool shown = false;
    const json texts = Do({{"cmd", "texts"}})["texts"];
    for (const json& t : texts)
        if (t["text"] == "help" && t["lines"].get<int>() >= 1) shown = true;
    EXPECT_TRUE(shown) << "the typed line is laid out, not cut away: " << texts.dump();
    Do({{"cmd", "key"}, {"name", "Return"}, {"down", true}});
    Step(2);
    Do({{"cmd", "key"}, {"name", "Return"}, {"down", false}});
    Step(1);
    const json console = Do({{"cmd", "sdk.console"}});
    EXPECT_TRUE(console["open"].get<bool>()) << "help keeps the console open for the next line";
    const std::string hint = console["hint"];
    EXPECT_NE(hint.find("AdvertisingShowInterstitial"), std::string::npos) << hint;
}

TEST_F(PlayEndToEnd, APlayerUnderTheSeaOrBeyondTheEdgeIsBroughtBack) {
    Step(10);
    const json boundary = Do({{"cmd", "get"}, {"object", "/WorldBoundary"}, {"component", "WorldBoundary"}})["fields"];
    const double seaLevel = boundary["seaLevel"].get<double>();
    const Vec middle = ToVec(boundary["center"]);
    const double radius = boundary["radius"].get<double>();

    // On the seabed, well under the surface.
    Do({{"cmd", "set"}, {"object", "/Player"}, {"component", "Transform"}, {"field", "position"},
        {"value", json::array({middle.x, seaLevel - 3.0, middle.z - radius + 2.0})}});
    Step(5);
    EXPECT_GE(Position("/Player").y, seaLevel - 1.5) << "back on land";
    EXPECT_GE(Do({{"cmd", "get"}, {"object", "/WorldBoundary"}, {"component", "WorldBoundary"}, {"field", "rescues"}})["value"]
                  .get<int>(),
              1);

    // Far beyond the circle, high in the air: kept inside it.
    Do({{"cmd", "set"}, {"object", "/Player"}, {"component", "Transform"}, {"field", "position"},
        {"value", json::array({middle.x, 30.0, middle.z - radius - 100.0})}});
    Step(2);
    EXPECT_LE(Flat(Position("/Player"), middle), radius + 0.5);
    Step(240);
    const Vec p = Position("/Player");
    EXPECT_LE(Flat(p, middle), radius + 0.5);
    EXPECT_GE(p.y, seaLevel - 1.5) << "never lost under water";
}

}  // namespace
