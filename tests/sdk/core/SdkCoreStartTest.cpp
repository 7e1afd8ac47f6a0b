/*
 * Checks that starting the SDK core sets up its parts once and that the corner tap pattern opens
 * the console. The tests put a GameConfig in place first, because the start reads the console
 * switches when it decides whether to listen for touches. Taps then travel as scripted touches
 * through the frame loop to the pattern's event listeners. The parts keep static state, so the
 * fixture resets them around each test.
 */
#include "sdk/core/SdkCore.h"

#include "engine/core/FrameLoop.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/core/AccessPattern.h"
#include "sdk/core/CommandConsole.h"
#include "sdk/core/DisableSoundOnAd.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/GameConfig.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/core/Prefs.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <filesystem>

using namespace Ostrel::Core;
using engine::FrameLoop;
using engine::ScriptedInput;

namespace {

class SdkCoreStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        engine::Input::Reset();
        engine::InputSystem::Install();
        EventSystem::Reset();
        AccessPattern::ResetAll();
        MainThreadQueue::ClearForTests();
        file = sdkcore_test::ScratchFile("start.sqlite");
        // The file name is the same for each test of this fixture, so keys left by an earlier one
        // must be deleted before the store opens, or the open count would not be 1.
        std::filesystem::remove(file);
        engine::PlayerPrefs::Open(file);
        // TapCorners uses fixed positions that only lie in the corners at this resolution.
        engine::Screen::SetResolution(1280, 720, false);
    }
    void TearDown() override {
        CommandConsole::CloseConsole();
        FrameLoop::ResetRuntime();
        EventSystem::Reset();
        Utilities::Prefs::ResetForNewRun();
        engine::PlayerPrefs::Close();
        std::filesystem::remove(file);
        GameConfig::ResetInstance();
        engine::Input::Reset();
    }
    void TapCorners(std::initializer_list<AccessPattern::Corner> corners) {
        for (AccessPattern::Corner c : corners) {
            // The origin is at the bottom left: x is 80 or 1200 of 1280, and y is 80 for a bottom
            // corner or 640 of 720 for a top one.
            const bool right = c == AccessPattern::Corner::TopRight || c == AccessPattern::Corner::BottomRight;
            const bool bottom = c == AccessPattern::Corner::BottomLeft || c == AccessPattern::Corner::BottomRight;
            ScriptedInput::BeginTouch(7, {right ? 1200.0f : 80.0f, bottom ? 80.0f : 640.0f});
            FrameLoop::Tick();
            ScriptedInput::EndTouch(7);
            FrameLoop::Step(2);  // the lifted finger is still reported for the frame it ends in
        }
    }
    std::filesystem::path file;
};

TEST_F(SdkCoreStartTest, StartRunsEveryHookOnce) {
    GameConfig config;
    config.enableConsole = true;
    config.showConsoleOnPattern = true;
    GameConfig::SetInstance(config);
    StartSdkCore();
    // The second start must change nothing; counted again, the open count below would be 2.
    StartSdkCore();
    EXPECT_TRUE(SdkCoreStarted());
    EXPECT_TRUE(MainThreadQueue::instance);
    EXPECT_TRUE(Utilities::Prefs::Initialized());
    EXPECT_EQ(Utilities::Prefs::OpenCount(), 1);
    EXPECT_TRUE(EventSystem::HasEventListeners(OstrelEvent::OnAdvertisingInterstitialShow));
    EXPECT_TRUE(EventSystem::HasEventListeners(OstrelEvent::OnTouchStart));

    // The tap pattern, driven by real touches through the frame loop.
    const auto& f = AccessPattern::kForwardPattern;
    const auto& b = AccessPattern::kBackwardPattern;
    TapCorners({f[0], f[1], f[2], f[3]});
    EXPECT_TRUE(AccessPattern::forwardPatternComplete);
    // Three of the four backward corners are not enough: the console stays closed until the last
    // one.
    TapCorners({b[0], b[1], b[2]});
    EXPECT_FALSE(CommandConsole::IsOpen());
    TapCorners({b[3]});
    EXPECT_TRUE(CommandConsole::IsOpen());
}

TEST_F(SdkCoreStartTest, PatternNeedsBothConsoleSwitches) {
    for (auto [enable, pattern] : {std::pair{false, true}, std::pair{true, false}}) {
        // Listeners left from the previous pass would make the checks below fail, whatever Init
        // does.
        EventSystem::Reset();
        GameConfig config;
        config.enableConsole = enable;
        config.showConsoleOnPattern = pattern;
        GameConfig::SetInstance(config);
        AccessPattern::Init();
        EXPECT_FALSE(EventSystem::HasEventListeners(OstrelEvent::OnTouchStart));
        EXPECT_FALSE(EventSystem::HasEventListeners(OstrelEvent::OnClickStart));
    }
}

}  // namespace
