/*
 * Turns each touch or click start into a count for one quarter of the screen and judges the
 * running order after every tap. Init hooks InputStart to the event bus, and Tap then counts the
 * quarter and runs the check for the current pass. The counts and the forward flag are static
 * state shared by both passes, so the counts have to be zero when a pass begins. Completing the
 * backward pass clears everything and opens the console.
 */
#include "sdk/core/AccessPattern.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "sdk/core/CommandConsole.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/GameConfig.h"

namespace Ostrel::Core {

void AccessPattern::Init() {
    bool allowed = false;
    try {
        // Instance can throw when the configuration does not load; returning then leaves no
        // listener registered.
        const GameConfig& config = GameConfig::Instance();
        allowed = config.showConsoleOnPattern && config.enableConsole;
    } catch (const GameConfigLoadError&) {
        return;  // logged by GameConfig; no pattern without a configuration
    }
    if (!allowed) return;
    EventSystem::RegisterEventListener(OstrelEvent::OnTouchStart, &AccessPattern::InputStart);
    EventSystem::RegisterEventListener(OstrelEvent::OnClickStart, &AccessPattern::InputStart);
}

// The event record is ignored; the position is read from the input state at the moment the event
// is raised.
void AccessPattern::InputStart(const EventArgs*) {
    Tap(GetInputPosition(), engine::Screen::width(), engine::Screen::height());
}

engine::Vector2 AccessPattern::GetInputPosition() {
    if (engine::Input::touchCount() > 0) {
        const engine::Vector2 touch = engine::Input::GetTouch(0).position;
        if (touch.x != 0.0f || touch.y != 0.0f) return touch;
    }
    const engine::Vector3 mouse = engine::Input::mousePosition();
    return {mouse.x, mouse.y};
}

AccessPattern::Corner AccessPattern::GetPositionCorner(engine::Vector2 position) {
    return GetPositionCorner(position, engine::Screen::width(), engine::Screen::height());
}

void AccessPattern::Tap(engine::Vector2 position, int screenWidth, int screenHeight) {
    // The tap is counted before the check, so the check already sees it.
    ApplyCornerCount(GetPositionCorner(position, screenWidth, screenHeight));
    if (!forwardPatternComplete)
        CheckPatternForwardComplete();
    else
        CheckPatternBackwardComplete();
}

AccessPattern::Corner AccessPattern::GetPositionCorner(engine::Vector2 position, int screenWidth, int screenHeight) {
    // A position exactly on a middle line counts as left and as bottom. On a 1080 x 1920 screen,
    // (900, 300) is right and bottom, so 2 + 1 gives BottomRight. The sum relies on the numeric
    // values of Corner.
    const bool right = position.x > static_cast<float>(screenWidth / 2);
    const bool bottom = !(position.y > static_cast<float>(screenHeight / 2));
    return static_cast<Corner>((bottom ? 2 : 0) + (right ? 1 : 0));
}

void AccessPattern::ApplyCornerCount(Corner corner) {
    switch (corner) {
        case Corner::TopLeft: ++topLeftCount; break;
        case Corner::TopRight: ++topRightCount; break;
        case Corner::BottomLeft: ++bottomLeftCount; break;
        case Corner::BottomRight: ++bottomRightCount; break;
    }
}

int32_t AccessPattern::CountOf(Corner corner) {
    switch (corner) {
        case Corner::TopLeft: return topLeftCount;
        case Corner::TopRight: return topRightCount;
        case Corner::BottomLeft: return bottomLeftCount;
        case Corner::BottomRight: return bottomRightCount;
    }
    return 0;
}

// The first quarter of the order not yet reached is the one expected next; a
// later quarter that already has taps means the order was broken.
AccessPattern::Progress AccessPattern::Check(const std::array<Corner, 4>& order) {
    // With counts of 2 for TopLeft, 0 for TopRight and 1 for BottomRight, the forward order stops
    // at TopRight, finds BottomRight already tapped and fails. With only TopLeft tapped it waits.
    for (size_t next = 0; next < order.size(); ++next) {
        if (CountOf(order[next]) > 0) continue;
        for (size_t later = next + 1; later < order.size(); ++later)
            if (CountOf(order[later]) > 0) return Progress::Failed;
        return Progress::Waiting;
    }
    return Progress::Complete;
}

bool AccessPattern::CheckPatternForwardComplete() {
    switch (Check(kForwardPattern)) {
        // The wrong tap is wiped with the rest, so the order must begin again from its first
        // quarter.
        case Progress::Failed: ResetCounts(); return false;
        case Progress::Complete: ForwardPartternDone(); return true;
        case Progress::Waiting: break;
    }
    return false;
}

bool AccessPattern::CheckPatternBackwardComplete() {
    switch (Check(kBackwardPattern)) {
        case Progress::Failed: ResetAll(); return false;
        case Progress::Complete: BackwardPatternDone(); return true;
        case Progress::Waiting: break;
    }
    return false;
}

void AccessPattern::ForwardPartternDone() {
    // The forward pass leaves every count above zero. Without this reset the next tap would
    // complete the backward pattern at once.
    ResetCounts();
    forwardPatternComplete = true;
}

void AccessPattern::BackwardPatternDone() {
    // Clearing the flag as well lets the whole sequence be entered again later.
    ResetAll();
    AccessPatternsDone();
}

void AccessPattern::ResetCounts() {
    topLeftCount = topRightCount = bottomLeftCount = bottomRightCount = 0;
}

void AccessPattern::ResetAll() {
    ResetCounts();
    forwardPatternComplete = false;
}

void AccessPattern::AccessPatternsDone() { CommandConsole::Show(); }

}  // namespace Ostrel::Core
