// Runs the real executable on the render demo scene: the HUD through the automation
// interface (headless), and the picture through an offscreen GL context when one exists.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr float kPi = 3.14159265358979f;

std::string FreshDir(const char* name) {
    auto dir = fs::temp_directory_path() / ("saltmarrow-demo-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

json LoadScene() {
    std::ifstream in(std::string(SALTMARROW_SOURCE_DIR) + "/assets/Scenes/RenderDemo.scene.json");
    return json::parse(in);
}

const json* FindRoot(const json& scene, const std::string& name) {
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

const json* FindComponent(const json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

bool HasText(const json& texts, const std::string& wanted) {
    for (const auto& t : texts)
        if (t.value("text", "") == wanted) return true;
    return false;
}

float SliderValue(GameProcess& game) {
    auto v = game.Request({{"cmd", "get"}, {"object", "/HUD/Controls/Volume"}, {"component", "Slider"}, {"field", "value"}});
    EXPECT_EQ(v["ok"], true) << v.dump();
    return v.value("value", -1.0f);
}
}  // namespace

TEST(RenderDemo, HudTextsAreListedAndTheButtonWorks) {
    GameProcess game({"--scene", "RenderDemo", "--data-dir", FreshDir("hud")});
    auto step = game.Request({{"cmd", "step"}, {"frames", 5}});
    ASSERT_EQ(step["ok"], true) << step.dump();

    auto texts = game.Request({{"cmd", "texts"}});
    ASSERT_EQ(texts["ok"], true) << texts.dump();
    for (const char* wanted : {"Saltmarrow — Wreck Isle", "Health", "1,250", "Volume", "Sea fog", "Captain",
                               "Mara Quill", "High", "Full volume"})
        EXPECT_TRUE(HasText(texts["texts"], wanted)) << wanted << " not in " << texts.dump();
    // An input field with text hides its placeholder.
    EXPECT_FALSE(HasText(texts["texts"], "Your name..."));

    EXPECT_NEAR(SliderValue(game), 0.6f, 1e-4f);
    // The null device counts what a drawing one would hold, and holds no driver objects.
    const json held = game.Request({{"cmd", "renderstats"}})["resources"];
    EXPECT_GT(held.value("meshes", 0), 0) << held.dump();
    EXPECT_GT(held.value("textures", 0), 0) << held.dump();
    EXPECT_EQ(held.value("buffers", -1), 0) << held.dump();
    auto click = game.Request({{"cmd", "click"}, {"object", "/HUD/Controls/Fire"}});
    ASSERT_EQ(click["ok"], true) << click.dump();
    EXPECT_EQ(click["clicked"], true);
    game.Request({{"cmd", "step"}, {"frames", 1}});
    EXPECT_NEAR(SliderValue(game), 1.0f, 1e-4f);  // the button's scene wiring moved the slider

    // The world is there too: the gull circles (an animator turns its pivot) and the props loaded.
    auto gull0 = game.Request({{"cmd", "find"}, {"path", "/GullCircle/Orbit/Gull"}});
    ASSERT_EQ(gull0["objects"].size(), 1u) << gull0.dump();
    game.Request({{"cmd", "step"}, {"frames", 30}});
    auto gull1 = game.Request({{"cmd", "find"}, {"path", "/GullCircle/Orbit/Gull"}});
    auto p0 = gull0["objects"][0]["position"], p1 = gull1["objects"][0]["position"];
    float moved = std::hypot(p1[0].get<float>() - p0[0].get<float>(), p1[2].get<float>() - p0[2].get<float>());
    EXPECT_GT(moved, 1.0f) << p0.dump() << " -> " << p1.dump();

    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}

TEST(RenderDemo, ScreenshotShowsTheIslandAndTheMarkerWhereTheCameraPutsIt) {
    std::string dir = FreshDir("shot");
    std::string png = dir + "/demo.png";
    std::string cmd = "SDL_VIDEODRIVER=offscreen '" + std::string(SALTMARROW_EXE) +
                      "' --headless --scene RenderDemo --frames 10 --width 640 --height 360 --screenshot '" + png +
                      "' --data-dir '" + dir + "' > '" + dir + "/log.txt' 2>&1";
    int status = std::system(cmd.c_str());
    if (WEXITSTATUS(status) != 0 || !fs::exists(png)) {
        std::ifstream log(dir + "/log.txt");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // Only a machine without any GL context is a reason to skip; any other failure is one.
        if (text.find("using the null renderer") != std::string::npos)
            GTEST_SKIP() << "no offscreen GL context here (" << text.substr(0, 400) << ")";
        FAIL() << "the screenshot run failed (exit " << WEXITSTATUS(status) << "):\n" << text.substr(0, 2000);
    }

    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(png.c_str(), &w, &h, &n, 3), stbi_image_free);
    ASSERT_TRUE(pixels) << "unreadable PNG " << png;
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 360);
    auto at = [&](int x, int yTop) { return pixels.get() + (static_cast<size_t>(yTop) * w + x) * 3; };

    // Not blank: plenty of distinct colours, sea (blue-dominant) and sand (warm) both present.
    std::set<int> colours;
    int sea = 0, sand = 0;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const unsigned char* p = at(x, y);
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            if (p[2] > p[0] + 40 && p[2] > 100) ++sea;
            if (p[0] > 170 && p[1] > 130 && p[2] < p[0] - 40) ++sand;
        }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(sea, 200);
    EXPECT_GT(sand, 200);

    // Where the main camera should put the magenta marker (scene values, perspective projection).
    json scene = LoadScene();
    const json* cam = FindRoot(scene, "Main Camera");
    const json* marker = FindRoot(scene, "Marker");
    ASSERT_TRUE(cam && marker);
    float fov = (*FindComponent(*cam, "Camera"))["fields"]["fieldOfView"].get<float>() * kPi / 180.0f;
    float pitch = (*cam)["rotation"][0].get<float>() * kPi / 180.0f;
    ASSERT_EQ((*cam)["rotation"][1].get<float>(), 0.0f) << "the projection below assumes no yaw";
    float dx = (*marker)["position"][0].get<float>() - (*cam)["position"][0].get<float>();
    float dy = (*marker)["position"][1].get<float>() - (*cam)["position"][1].get<float>();
    float dz = (*marker)["position"][2].get<float>() - (*cam)["position"][2].get<float>();
    // Camera looks along +Z pitched down: forward (0, -sin, cos), up (0, cos, sin).
    float depth = -dy * std::sin(pitch) + dz * std::cos(pitch);
    float up = dy * std::cos(pitch) + dz * std::sin(pitch);
    float t = std::tan(fov / 2);
    float sx = w * 0.5f + dx / depth / (t * w / h) * w * 0.5f;
    float syTop = h * 0.5f - up / depth / t * h * 0.5f;

    long count = 0;
    double cx = 0, cy = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = at(x, y);
            if (p[0] > 200 && p[2] > 200 && p[1] < 80) {
                ++count;
                cx += x;
                cy += y;
            }
        }
    ASSERT_GT(count, 30) << "no magenta marker in the picture (expected near " << sx << ", " << syTop << ")";
    cx /= count;
    cy /= count;
    EXPECT_NEAR(cx, sx, 6.0) << "marker centre x";
    EXPECT_NEAR(cy, syTop, 6.0) << "marker centre y (from the top)";
}

TEST(RenderDemo, DrawnGameHoldsTheSameDeviceObjectsFrameAfterFrame) {
    const std::string dir = FreshDir("held");
    // Drawn offscreen at the small size the bot's picture-taking games use (the suite's
    // environment names the dummy video driver; the game inherits ours for its start only).
    const char* was = std::getenv("SDL_VIDEODRIVER");
    const std::string before = was ? was : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameProcess game({"--scene", "RenderDemo", "--data-dir", dir, "--screenshot", dir + "/last.png", "--width", "640",
                      "--height", "360"});
    if (was) setenv("SDL_VIDEODRIVER", before.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    json first;
    try {
        game.Request({{"cmd", "step"}, {"frames", 10}});
        first = game.Request({{"cmd", "renderstats"}});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no offscreen GL context here (" << e.what() << ")";
    }
    ASSERT_EQ(first["device"], "opengl") << first.dump();
    const json held = first["resources"];
    EXPECT_GT(held["meshes"].get<int>(), 0) << held.dump();
    EXPECT_EQ(held["buffers"].get<int>(), 2 * held["meshes"].get<int>() + 3) << held.dump();
    EXPECT_EQ(held["programs"], 2);
    EXPECT_EQ(held["syncs"], 1) << "one frame queued at most behind the one drawn";
    // The gull circles and the HUD redraws; nothing comes or goes, so neither does anything on the device.
    game.Request({{"cmd", "step"}, {"frames", 240}});
    EXPECT_EQ(game.Request({{"cmd", "renderstats"}})["resources"], held);
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}
