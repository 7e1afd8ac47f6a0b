/*
 * Drives the real executable and checks what it answers. Two tests talk to a running Sandbox
 * scene: each starts the game on a data folder of its own, sends JSON requests, then quits it and
 * expects exit code 0. The last test runs the executable through the shell and checks just the
 * exit codes.
 */
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {
std::string FreshDataDir(const char* name) {
    // The name keeps the tests of one run apart, the process id keeps runs apart. A leftover
    // folder is deleted, and no new one is created here.
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-" + std::string(name) + "-" +
                                                         std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}
}  // namespace

TEST(AutomationEndToEnd, StepsReadsAndWritesFieldsAndSurvivesBadRequests) {
    GameProcess game({"--scene", "Sandbox", "--data-dir", FreshDataDir("basic")});
    auto step = game.Request({{"cmd", "step"}, {"frames", 10}, {"id", 7}});
    EXPECT_EQ(step["ok"], true);
    EXPECT_EQ(step["id"], 7);
    EXPECT_EQ(step["frame"], 10);

    auto pos = game.Request({{"cmd", "get"}, {"object", "/Crate"}, {"component", "Transform"}, {"field", "position"}});
    ASSERT_EQ(pos["ok"], true) << pos.dump();
    EXPECT_FLOAT_EQ(pos["value"]["x"].get<float>(), 4.0f);

    // Only y is sent. It is read back through find, where position is an array, so index 1 is y.
    auto set = game.Request({{"cmd", "set"}, {"object", "/Palm/Crown"}, {"component", "Transform"},
                             {"field", "localPosition"}, {"value", {{"y", 9}}}});
    EXPECT_EQ(set["ok"], true) << set.dump();
    auto crown = game.Request({{"cmd", "find"}, {"path", "/Palm/Crown"}});
    EXPECT_FLOAT_EQ(crown["objects"][0]["position"][1].get<float>(), 9.0f);

    // In turn: broken JSON, an array instead of an object, a command that is no string, an unknown
    // object and a negative count. The time request further down shows that the game still answers
    // after them.
    for (const char* bad : {"not json", "[1,2]", "{\"cmd\": 5}", "{\"cmd\":\"get\",\"object\":\"/Nobody\"}",
                            "{\"cmd\":\"step\",\"frames\":-4}"}) {
        auto answer = nlohmann::json::parse(game.RequestRaw(bad));
        EXPECT_EQ(answer["ok"], false) << bad;
        EXPECT_TRUE(answer.contains("error")) << bad;
    }
    auto timings = game.Request({{"cmd", "timings"}});
    EXPECT_TRUE(timings["milliseconds"].contains("Update")) << timings.dump();
    auto alive = game.Request({{"cmd", "time"}});
    EXPECT_EQ(alive["ok"], true);
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}

TEST(AutomationEndToEnd, SiblingsOfOneNameGetPathsOfTheirOwn) {
    GameProcess game({"--scene", "Sandbox", "--data-dir", FreshDataDir("siblings")});
    // Two roots called "Palm" (the crate comes first): the later one is "/Palm#1", and every request
    // takes that path.
    ASSERT_EQ(game.Request({{"cmd", "set"}, {"object", "/Crate"}, {"field", "name"}, {"value", "Palm"}})["ok"], true);
    auto found = game.Request({{"cmd", "find"}, {"name", "Palm"}});
    ASSERT_EQ(found["objects"].size(), 2u) << found.dump();
    EXPECT_EQ(found["objects"][0]["path"], "/Palm");
    // An x of 4 is the crate's, as in the test above, so the renamed crate holds the plain path.
    EXPECT_FLOAT_EQ(found["objects"][0]["position"][0].get<float>(), 4.0f);
    EXPECT_EQ(found["objects"][1]["path"], "/Palm#1");
    auto crown = game.Request({{"cmd", "find"}, {"name", "Crown"}});
    ASSERT_EQ(crown["objects"].size(), 1u);
    EXPECT_EQ(crown["objects"][0]["path"], "/Palm#1/Crown");
    auto y = game.Request({{"cmd", "get"}, {"object", "/Palm#1/Crown"}, {"component", "Transform"}, {"field", "position"}});
    ASSERT_EQ(y["ok"], true) << y.dump();
    EXPECT_FLOAT_EQ(y["value"]["y"].get<float>(), crown["objects"][0]["position"][1].get<float>());
    // "/Palm/Crown" fails because "/Palm" now means the crate; "#2" would need a third Palm, and
    // the other two suffixes hold no number.
    for (const char* missing : {"/Palm#2", "/Palm#", "/Palm/Crown", "/Palm#x"})
        EXPECT_EQ(game.Request({{"cmd", "get"}, {"object", missing}})["ok"], false) << missing;
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}

TEST(AutomationEndToEnd, UnknownFlagsExitWithUsage) {
    std::string cmd = std::string(SALTMARROW_EXE) + " --no-such-flag >/dev/null 2>&1";
    // std::system gives a wait status, from which WEXITSTATUS takes the exit code.
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // With a frame count the game ends by itself with code 0, without a quit request.
    cmd = std::string(SALTMARROW_EXE) + " --headless --frames 120 --scene Sandbox --data-dir " +
          FreshDataDir("frames") + " >/dev/null 2>&1";
    status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
