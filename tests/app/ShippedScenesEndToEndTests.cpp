// What the shipped scenes do in the real executable, as a new player meets
// them: a clean start, the data store's mixers, static batching, the clock,
// the canvases' scaling, the demo scenes' pictures.
#include "tests/support/GameProcess.h"

#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using nlohmann::json;

namespace {

// Removes any leftover folder but does not create a new one, so a test that puts files there
// before the start must create it first. The process id keeps simultaneous runs of the suite
// apart, and the name keeps the tests of one run apart.
std::string FreshDataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("saltmarrow-e2e-shipped-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

void Quit(GameProcess& game) {
    // Both checks are EXPECT, so the caller's removal of its data folder still runs after a failed
    // shutdown.
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}

// The object must have a "components" array, because operator[] on a const json does not tolerate
// a missing key.
bool HasComponent(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c == type) return true;
    return false;
}

TEST(ShippedScenesEndToEnd, AFreshStartOfTheGameLogsNothingAtWarningLevel) {
    const std::string dir = FreshDataDir("clean");
    GameProcess game({"--scene", "Game", "--data-dir", dir});
    game.Request({{"cmd", "step"}, {"frames", 30}});
    std::string problems;
    const json log = game.Request({{"cmd", "log"}});  // kept: the loop reads into it
    for (const json& line : log["lines"]) {
        const std::string level = line["level"];
        if (level != "warning" && level != "error") continue;
        // Gathers every offending line into one string, so a failure prints the messages
        // themselves and not just a count.
        problems += level + ": " + line["text"].get<std::string>() + "\n";
    }
    EXPECT_EQ(problems, "");
    Quit(game);
    std::filesystem::remove_all(dir);
}

TEST(ShippedScenesEndToEnd, TheDataStoreHasBothMixersAndTheIslandIsBatched) {
    const std::string dir = FreshDataDir("store");
    GameProcess game({"--scene", "Game", "--data-dir", dir});
    game.Request({{"cmd", "step"}, {"frames", 2}});
    const json mixers = game.Request({{"cmd", "get"}, {"object", "/DataManager"}, {"component", "DataManager"},
                                      {"field", "audioMixers"}});
    // Array equality also fixes the order: Main first, then Vehicles.
    EXPECT_EQ(mixers["value"], json::array({"Audio/Mixers/Main", "Audio/Mixers/Vehicles"})) << mixers.dump();
    const json footsteps = game.Request({{"cmd", "get"}, {"object", "/Player/FootstepSource"},
                                         {"component", "AudioSource"}, {"field", "outputAudioMixerGroup"}});
    EXPECT_EQ(footsteps["value"]["group"], "SFX") << footsteps.dump();

    const json batches = game.Request({{"cmd", "get"}, {"object", "/Island"}, {"component", "StaticBatching"},
                                       {"field", "batchesMade"}});
    // Stops here on a refused request, since get<int>() below needs a number to read.
    ASSERT_EQ(batches["ok"], true) << batches.dump();
    EXPECT_GT(batches["value"].get<int>(), 0) << "the generated palms, rocks and huts are merged";
    Quit(game);
    std::filesystem::remove_all(dir);
}

TEST(ShippedScenesEndToEnd, StoredVolumesReachBothMixersOnTheFirstFrame) {
    const std::string dir = FreshDataDir("volumes");
    std::filesystem::create_directories(dir);
    {
        // The block closes the store before the game opens the same file, and Save is checked
        // first so that a failed write is not mistaken for a mixer fault.
        engine::KeyValueStore prefs(std::filesystem::path(dir) / "playerprefs.sqlite");
        prefs.SetFloat("MusicVolume", -20.0f);
        prefs.SetFloat("TurboVolume", -7.5f);
        prefs.SetFloat("CrashVolume", -7.5f);
        ASSERT_TRUE(prefs.Save());
    }
    GameProcess game({"--scene", "Game", "--data-dir", dir});
    game.Request({{"cmd", "step"}, {"frames", 1}});
    struct Case { const char* mixer; const char* parameter; float value; };
    // "SFXVolume" is not stored, so 0 is expected for it. "TurboVolume" keeps its stored -7.5,
    // while "CrashVolume" was stored as -7.5 too but must read 0, which shows that the pause
    // menu's value wins over the stored one.
    for (const Case& c : {Case{"Audio/Mixers/Main", "MusicVolume", -20.0f}, Case{"Audio/Mixers/Main", "SFXVolume", 0.0f},
                          Case{"Audio/Mixers/Vehicles", "TurboVolume", -7.5f},
                          // The pause menu gives the six effect parameters of the vehicle mixer the
                          // stored "SFXVolume" when it starts.
                          Case{"Audio/Mixers/Vehicles", "CrashVolume", 0.0f},
                          Case{"Audio/Mixers/Vehicles", "EngineVolume", 0.0f}}) {
        const json v = game.Request({{"cmd", "mixer"}, {"path", c.mixer}, {"parameter", c.parameter}});
        ASSERT_EQ(v["ok"], true) << v.dump();
        EXPECT_FLOAT_EQ(v["value"].get<float>(), c.value) << c.mixer << " " << c.parameter;
    }
    Quit(game);
    std::filesystem::remove_all(dir);
}

TEST(ShippedScenesEndToEnd, GameTimeStaysOnWholeFramesAfterHalfAMinute) {
    const std::string dir = FreshDataDir("clock");
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir});
    // The first frame has no time of its own; 1800 frames later it is 30 s.
    const json t = game.Request({{"cmd", "step"}, {"frames", 1801}});
    // The tolerance is tight enough to catch drift: 1/60 s rounded to a float is about 8.7e-10 s
    // too long, and 1800 such steps add up to roughly 1.6e-6 s, already outside it.
    EXPECT_NEAR(t["time"].get<double>(), 30.0, 1e-6) << t.dump();
    Quit(game);
    std::filesystem::remove_all(dir);
}

TEST(ShippedScenesEndToEnd, EveryCanvasOfTheShippedScenesScalesWithTheScreen) {
    for (const char* scene : {"Game", "Menu", "Consent", "RenderDemo"}) {
        const std::string dir = FreshDataDir(std::string("canvas-") + scene);
        GameProcess game({"--scene", scene, "--data-dir", dir});
        game.Request({{"cmd", "step"}, {"frames", 2}});
        // The console's canvas too.
        game.Request({{"cmd", "key"}, {"name", "BackQuote"}, {"down", true}});
        game.Request({{"cmd", "step"}, {"frames", 2}});
        const json canvases = game.Request({{"cmd", "find"}, {"component", "Canvas"}})["objects"];
        // With an empty list the loop below would check nothing and the test would pass.
        EXPECT_FALSE(canvases.empty()) << scene;
        for (const json& c : canvases) {
            const std::string path = c["path"];
            bool nested = false;
            for (const json& other : canvases) {
                const std::string p = other["path"];
                // A canvas is nested when another canvas's path plus "/" begins its own:
                // "/HUD/Panel" lies under "/HUD", but "/HUD2" does not, thanks to the slash. Only
                // canvases with no canvas above them must have their own scaler.
                if (p != path && path.rfind(p + "/", 0) == 0) nested = true;
            }
            if (!nested) {
                EXPECT_TRUE(HasComponent(c, "CanvasScaler")) << scene << ": " << path;
            }
        }
        Quit(game);
        std::filesystem::remove_all(dir);
    }
}

TEST(ShippedScenesEndToEnd, TheDemoScenesHaveACameraAndSomethingToDraw) {
    for (const char* scene : {"Sandbox", "RenderDemo", "AnimationDemo"}) {
        const std::string dir = FreshDataDir(std::string("demo-") + scene);
        GameProcess game({"--scene", scene, "--data-dir", dir});
        game.Request({{"cmd", "step"}, {"frames", 2}});
        // The scene name goes into the message because one loop covers three scenes and the check
        // alone would not tell which failed.
        EXPECT_FALSE(game.Request({{"cmd", "find"}, {"component", "Camera"}})["objects"].empty()) << scene;
        EXPECT_FALSE(game.Request({{"cmd", "find"}, {"component", "MeshRenderer"}})["objects"].empty()) << scene;
        Quit(game);
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
