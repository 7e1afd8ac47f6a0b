// In a release build development logging says nothing and colour markup is plain text.
#include "sdk/core/Utility.h"

#include "engine/core/Debug.h"
#include "sdk/core/CustomColor.h"
#include "sdk/core/GameConfig.h"

#include <gtest/gtest.h>

using namespace Ostrel::Core;

TEST(ReleaseLoggingTest, DevelopmentLoggingIsSilentAndMarkupIsPlainText) {
    static_assert(!Utility::kDevelopmentLogging, "built with the release switch");
    GameConfig config;
    config.logVerbosityLevel = VerbosityLevel::Debug;  // would let everything through in development
    GameConfig::SetInstance(config);

    EXPECT_EQ(Utility::StringColorFormat(CustomColor::good, "ok"), "ok");
    EXPECT_EQ(Utility::StringColorFormat(VerbosityLevel::Error, "bad"), "bad");

    engine::LogCapture capture;
    Utility::DevDebugLog("debug line");
    Utility::DevDebugLog("error line", VerbosityLevel::Error);
    Utility::DevDebugLog("warning line", CustomColor::good, "Ads", VerbosityLevel::Warning);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(Utility::DevLogPasses("Ads", VerbosityLevel::Error));
}
