#pragma once
// Opens the developer console on touch screens: tap the four quarters of the
// screen in the forward order, then in the reverse order. Only the order in
// which quarters are first reached counts; extra taps in a quarter already
// reached do no harm. A wrong tap returns to the start of the current pattern
// (and, during the reverse pattern, to the very start).
#include "engine/core/Math.h"

#include <array>
#include <cstdint>

namespace Ostrel::Core {

struct EventArgs;

class AccessPattern {
public:
    enum class Corner : int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    /// Clockwise from the top left; the backward pattern is its reverse.
    static constexpr std::array<Corner, 4> kForwardPattern = {Corner::TopLeft, Corner::TopRight, Corner::BottomRight,
                                                              Corner::BottomLeft};
    static constexpr std::array<Corner, 4> kBackwardPattern = {kForwardPattern[3], kForwardPattern[2],
                                                               kForwardPattern[1], kForwardPattern[0]};

    inline static int32_t topLeftCount = 0;
    inline static int32_t topRightCount = 0;
    inline static int32_t bottomLeftCount = 0;
    inline static int32_t bottomRightCount = 0;
    inline static bool forwardPatternComplete = false;

    AccessPattern() = delete;

    /// Listens for touches and clicks when the configuration allows the pattern.
    static void Init();
    /// Event-bus listener of touch and click starts.
    static void InputStart(const EventArgs* args);
    /// One tap at `position` (pixels, y up from the bottom edge) on a screen of the given size.
    static void Tap(engine::Vector2 position, int screenWidth, int screenHeight);

    /// The first touch, or the mouse when there is no touch (or it reads exactly (0, 0)).
    static engine::Vector2 GetInputPosition();
    static Corner GetPositionCorner(engine::Vector2 position);
    static Corner GetPositionCorner(engine::Vector2 position, int screenWidth, int screenHeight);
    static void ApplyCornerCount(Corner corner);
    /// True when the forward pattern has just completed.
    static bool CheckPatternForwardComplete();
    /// True when the backward pattern has just completed (the console opens).
    static bool CheckPatternBackwardComplete();
    static void ForwardPartternDone();
    static void BackwardPatternDone();
    static void ResetCounts();
    static void ResetAll();
    static void AccessPatternsDone();

    static int32_t CountOf(Corner corner);

private:
    enum class Progress { Waiting, Failed, Complete };
    static Progress Check(const std::array<Corner, 4>& order);
};

}  // namespace Ostrel::Core
