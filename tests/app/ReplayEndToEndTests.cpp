// A run's input recorded and played back through the real executable: the
// replay ends with the recorded state digest, every time; a recording of
// another build, or cut short, is refused with a message.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::RunGame;
using testsupport::LastLine;

// Gives each test an empty folder of its own and removes it afterwards. The tests make a recording
// with the real executable, one by autoplay and one by piped automation requests, and hand it back
// through --replay. The first compares the closing lines of repeated replays; the second edits the
// recording's text and expects each altered copy to be turned away.
class ReplayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs apart, and the test name keeps tests within one
        // process apart.
        dir = fs::temp_directory_path() / ("saltmarrow-e2e-replay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Runs even when an ASSERT ends the test early, so the folder does not stay behind.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ReplayEndToEnd, AReplayedMissionTwoEndsWithTheRecordedDigestThreeTimesOver) {
    const fs::path data = dir / "data";
    auto [code, out] = RunGame("autoplay --missions 2 --data-dir " + data.string());
    ASSERT_EQ(code, 0) << out;
    const fs::path recording = data / "autoplay-mission-2.rec";
    ASSERT_TRUE(fs::exists(recording));
    std::string first;
    for (int run = 0; run < 3; ++run) {
        auto [replayCode, replayOut] = RunGame("--headless --replay " + recording.string());
        EXPECT_EQ(replayCode, 0) << replayOut;
        const std::string line = LastLine(replayOut);
        EXPECT_NE(line.find("replay: digest "), std::string::npos) << replayOut;
        EXPECT_NE(line.find(" is the recorded "), std::string::npos) << line;
        // The first closing line becomes the yardstick: later replays must match it exactly,
        // besides each agreeing with the recorded digest.
        if (run == 0) first = line;
        EXPECT_EQ(line, first);
    }
    // The replays played on copies: the recorded run's folder is as it was left.
    EXPECT_TRUE(fs::exists(data / "mission_data.json"));
}

TEST_F(ReplayEndToEnd, ARecordingOfAnotherBuildOrCutShortIsRefused) {
    const fs::path data = dir / "data", recording = dir / "run.rec";
    // A short recorded run through the automation interface.
    {
        // printf repeats its format for each argument, so the game reads three requests, one per
        // line, and then the end of input instead of a quit. The pipeline's status is that of its
        // last command, so the check below sees the game's own exit code.
        const std::string cmd = "printf '%s\\n' '{\"cmd\":\"step\",\"frames\":5}' '{\"cmd\":\"axis\",\"name\":\"Vertical\",\"value\":1}' "
                                "'{\"cmd\":\"step\",\"frames\":30}' | " + std::string(SALTMARROW_EXE) +
                                " --headless --automation --mission 1 --data-dir " + data.string() + " --record " +
                                recording.string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::stringstream text;
    text << std::ifstream(recording).rdbuf();
    const std::string original = text.str();
    ASSERT_NE(original.find("\"request\":{\"cmd\":\"axis\""), std::string::npos) << original.substr(0, 400);
    EXPECT_EQ(original.find("\"cmd\":\"step\""), std::string::npos) << "steps are frames, not events";
    // The untouched recording must replay first; otherwise the refusals below could come from a
    // bad recording rather than from the edits.
    auto [okCode, okOut] = RunGame("--headless --replay " + recording.string());
    EXPECT_EQ(okCode, 0) << okOut;

    // In each case the last occurrence of `from` is replaced by `to`, and `message` must appear in
    // the game's output.
    struct Case {
        const char* what;
        std::string from, to;
        const char* message;
    };
    const size_t build = original.find("\"build\":\"");
    ASSERT_NE(build, std::string::npos);
    // Cuts out the whole key and value, quotes included. The opening "build":" is 9 characters, so
    // the search for the closing quote starts at the value. With the key at 20 and the value 1.0,
    // the quote is found at 32 and 32 - 20 + 1 = 13 characters are taken.
    const std::string buildValue = original.substr(build, original.find('"', build + 9) - build + 1);
    const Case cases[] = {
        {"an older build", buildValue, "\"build\":\"0.0.1+0123456789ab\"", "made by build '0.0.1+0123456789ab'"},
        {"another format", "\"formatVersion\":1", "\"formatVersion\":0", "format version 0"},
        {"no end line", "{\"digest\"", "{\"cut\"", "no end line"},
    };
    for (const Case& c : cases) {
        std::string changed = original;
        // Searching from the back finds the digest nearest the end of the file.
        const size_t at = changed.rfind(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        changed.replace(at, c.from.size(), c.to);
        // For this case the replaced key only marks the spot: everything from it onwards is
        // dropped, leaving a recording that stops before its end line.
        if (std::string(c.what) == "no end line") changed = changed.substr(0, changed.rfind("{\"cut\""));
        const fs::path bad = dir / "bad.rec";
        // The same file is overwritten for each case, and the temporary stream closes here, before
        // the game reads it.
        std::ofstream(bad) << changed;
        auto [code, out] = RunGame("--headless --replay " + bad.string());
        EXPECT_EQ(code, 2) << c.what << "\n" << out;
        EXPECT_NE(out.find("cannot replay"), std::string::npos) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << "\n" << out;
    }
}

}  // namespace
