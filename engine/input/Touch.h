#pragma once
// One finger on the screen, as reported for the current frame.
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       // pixels, origin bottom-left
    Vector2 deltaPosition{0, 0};  // movement since the previous frame
    float deltaTime = 0;          // time since the previous report of this finger
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
