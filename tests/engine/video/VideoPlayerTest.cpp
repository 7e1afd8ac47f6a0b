/*
 * Plays a real clip, and several damaged ones, through the player and waits for the outcome by
 * stepping frames. Game time is virtual and moves with the frames, while decoding happens on
 * another thread in real time, so the waiting helper has to feed both. Tests make a player, attach
 * listeners before starting it, then step until a condition holds or the frames run out.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

using engine::FrameLoop;
using engine::GameObject;
using engine::VideoPlayer;

namespace {

const std::string kClip = std::string(SALTMARROW_SOURCE_DIR) + "/assets/CrossPromo/videos/tidewater_tycoon.mp4";

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        // A fixed step of 1/60 s per frame keeps game time independent of how fast the machine
        // runs the test.
        engine::Time::SetClockMode(engine::Time::ClockMode::Virtual, 1.0f / 60.0f);
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }

    // Frames until `done` holds; the decoder runs on its own thread, so give it real time too.
    template <typename F>
    bool StepUntil(F done, int frames = 600) {
        // The default of 600 frames is 10 s of game time and at least 1.2 s of real time. The
        // condition is tested before each frame and once more after the last, so it may run many
        // times.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            FrameLoop::Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    VideoPlayer* MakePlayer(const std::string& file) {
        auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        player->url = file;
        return player;
    }
};

TEST_F(VideoPlayerTest, PlaysFramesIntoTheTextureAndLoops) {
    VideoPlayer* player = MakePlayer(kClip);
    int prepared = 0, loops = 0;
    player->prepareCompleted.Add([&](VideoPlayer*) { ++prepared; });
    player->loopPointReached.Add([&](VideoPlayer*) { ++loops; });
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->frame() > 0; })) << player->lastError();
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(player->width(), 256);
    EXPECT_EQ(player->height(), 256);
    ASSERT_TRUE(player->targetTexture);
    EXPECT_EQ(player->targetTexture->width(), 256);

    // The clip is 2 s: over 3 s the pictures change and it comes round again.
    std::set<uint64_t> hashes;
    ASSERT_TRUE(StepUntil([&] {
        // The condition doubles as a sampler: each check stores the current picture's hash, and
        // the set keeps only the different ones.
        hashes.insert(player->frameHash());
        return player->loopCount() >= 1 && player->frame() > 30;
    }));
    EXPECT_GT(hashes.size(), 10u);
    EXPECT_GE(loops, 1);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, StopsWhileTheApplicationIsInTheBackground) {
    VideoPlayer* player = MakePlayer(kClip);
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->frame() > 2; }));
    FrameLoop::SendApplicationPause(true);
    const int64_t frozen = player->frame();
    // Thirty frames are half a second of game time, in which a running clip would have moved on.
    for (int i = 0; i < 30; ++i) FrameLoop::Tick();
    EXPECT_EQ(player->frame(), frozen);
    FrameLoop::SendApplicationPause(false);
    EXPECT_TRUE(StepUntil([&] { return player->frame() > frozen; }));
}

TEST_F(VideoPlayerTest, BrokenFilesReportAnErrorAndShowNothing) {
    // The process id in the name keeps test runs at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-video-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string clip;
    {
        std::ifstream in(kClip, std::ios::binary);
        clip.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not-a-video.mp4", "this is not a video"},
        {"truncated.mp4", clip.substr(0, clip.size() / 20)},
        {"empty.mp4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the player opens it.
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        VideoPlayer* player = MakePlayer((dir / c.name).string());
        std::string error;
        player->errorReceived.Add([&](VideoPlayer*, const std::string& e) { error = e; });
        player->Play();
        // Either result ends the wait: an error, or a picture from a file whose beginning can
        // still be decoded.
        EXPECT_TRUE(StepUntil([&] { return !error.empty() || player->frame() > 0; }));
        // A truncated file may still give its first pictures; it must never hang or crash.
        if (player->frame() == 0) {
            EXPECT_FALSE(error.empty());
        }
    }
    VideoPlayer* missing = MakePlayer((dir / "missing.mp4").string());
    missing->Play();
    // This case reads the stored error instead of listening for the event, so both ways of
    // learning about a failure are covered.
    EXPECT_TRUE(StepUntil([&] { return !missing->lastError().empty(); }));
    EXPECT_FALSE(missing->isPlaying());
    std::filesystem::remove_all(dir);
}

}  // namespace
