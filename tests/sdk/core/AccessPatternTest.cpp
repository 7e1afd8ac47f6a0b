/*
 * Turns taps into screen quarters and checks that the right sequence of quarters opens the command
 * console. The forward pattern has to be completed first and the backward pattern after it; a
 * wrong tap at either stage throws away all progress. That progress is static state in
 * AccessPattern, so the fixture resets it around every test. The tests read the patterns from the
 * class, so they do not depend on which quarters these name.
 */
#include "sdk/core/AccessPattern.h"

#include "sdk/core/CommandConsole.h"

#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

using namespace Ostrel::Core;
using Corner = AccessPattern::Corner;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

engine::Vector2 PointIn(Corner corner) {
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    // Each point lies well inside its quarter, far from the dividing lines at x 400 and y 300.
    return {right ? 700.0f : 100.0f, bottom ? 100.0f : 500.0f};  // y up from the bottom edge
}

class AccessPatternTest : public ::testing::Test {
protected:
    void SetUp() override { AccessPattern::ResetAll(); }
    void TearDown() override {
        // Completed taps leave a console open, which would break a later test that expects it
        // closed.
        AccessPattern::ResetAll();
        CommandConsole::CloseConsole();
        engine::SceneManager::Reset();
    }
    void TapAll(std::initializer_list<Corner> corners) {
        for (Corner c : corners) AccessPattern::Tap(PointIn(c), kWidth, kHeight);
    }
};

TEST_F(AccessPatternTest, QuarterOfAPosition) {
    struct Case { float x, y; Corner corner; };
    // A point on a dividing line belongs to the left or the bottom: x 400 is left and 401 right, y
    // 300 is bottom and 301 top.
    for (const Case& c : {Case{0, 600, Corner::TopLeft}, Case{400, 301, Corner::TopLeft},
                          Case{401, 301, Corner::TopRight}, Case{400, 300, Corner::BottomLeft},
                          Case{401, 300, Corner::BottomRight}, Case{800, 0, Corner::BottomRight}})
        EXPECT_EQ(AccessPattern::GetPositionCorner({c.x, c.y}, kWidth, kHeight), c.corner) << c.x << "," << c.y;
    // Odd sizes use integer halves.
    EXPECT_EQ(AccessPattern::GetPositionCorner({400.5f, 300.5f}, 801, 601), Corner::TopRight);
}

TEST_F(AccessPatternTest, ForwardThenBackwardOpensTheConsole) {
    const auto& f = AccessPattern::kForwardPattern;
    TapAll({f[0], f[0], f[1], f[2]});  // repeats in a reached quarter do no harm
    EXPECT_FALSE(AccessPattern::forwardPatternComplete);
    TapAll({f[3]});
    EXPECT_TRUE(AccessPattern::forwardPatternComplete);
    // Completion clears the counts, including that of the last quarter just tapped. The backward
    // pattern starts in that same quarter and needs a new tap there.
    EXPECT_EQ(AccessPattern::CountOf(f[3]), 0);

    const auto& b = AccessPattern::kBackwardPattern;
    EXPECT_EQ(b[0], f[3]);
    TapAll({b[0], b[1], b[1], b[2]});
    EXPECT_FALSE(CommandConsole::IsOpen());
    TapAll({b[3]});
    EXPECT_TRUE(CommandConsole::IsOpen());
    EXPECT_FALSE(AccessPattern::forwardPatternComplete);
    for (Corner c : f) EXPECT_EQ(AccessPattern::CountOf(c), 0);
}

TEST_F(AccessPatternTest, WrongTapRestartsTheCurrentPattern) {
    const auto& f = AccessPattern::kForwardPattern;
    TapAll({f[0], f[2]});  // skipped f[1]
    for (Corner c : f) EXPECT_EQ(AccessPattern::CountOf(c), 0);
    EXPECT_FALSE(AccessPattern::forwardPatternComplete);
    // Starting away from the first quarter fails too (no tolerance for any quarter).
    TapAll({f[2]});
    EXPECT_EQ(AccessPattern::CountOf(f[2]), 0);

    TapAll({f[0], f[1], f[2], f[3]});
    ASSERT_TRUE(AccessPattern::forwardPatternComplete);
    const auto& b = AccessPattern::kBackwardPattern;
    TapAll({b[0], b[2]});  // a wrong tap in the backward pattern goes back to the very start
    EXPECT_FALSE(AccessPattern::forwardPatternComplete);
    // The whole backward pattern is not enough on its own, as the earlier wrong tap also took away
    // the completed forward pattern.
    TapAll({b[0], b[1], b[2], b[3]});
    EXPECT_FALSE(CommandConsole::IsOpen());
}

}  // namespace
