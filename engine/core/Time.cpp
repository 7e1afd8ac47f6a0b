/*
 * Keeps a single file-local clock that the frame loop advances and the getters read. BeginFrame
 * takes a real delta, either measured or a set virtual amount, then caps and scales it into game
 * time; EndFrame counts the frame. Between BeginFixedStep and EndFixedStep, deltaTime and time
 * answer from the fixed clock instead, so the two calls must be paired.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
struct Clock {
    double deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0;
    double realtime = 0;
    float timeScale = 1, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
    double fixedTime = 0;
    int frameCount = 0;
    bool inFixed = false;
    Time::ClockMode mode = Time::ClockMode::Virtual;
    double virtualFrameTime = 1.0 / 60.0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double lastReal = 0;
    bool started = false;
};
Clock g;

// Counts from the moment the clock was made, so Reset also restarts it at zero.
double MeasureReal() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g.start).count();
}
}  // namespace

float Time::deltaTime() { return g.inFixed ? g.fixedDeltaTime : static_cast<float>(g.deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(g.unscaledDeltaTime); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
float Time::unscaledTime() { return static_cast<float>(g.unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::timeAsDouble() { return g.inFixed ? g.fixedTime : g.time; }
double Time::unscaledTimeAsDouble() { return g.unscaledTime; }
double Time::fixedTimeAsDouble() { return g.fixedTime; }
double Time::realtimeSinceStartupAsDouble() { return g.mode == ClockMode::Virtual ? g.realtime : MeasureReal(); }
float Time::timeScale() { return g.timeScale; }
// Negative, infinite and NaN scales become 0, which halts game time; larger ones stop at 100.
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) scale = 0.0f;
    g.timeScale = std::min(scale, 100.0f);
}
float Time::fixedDeltaTime() { return g.fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    if (std::isfinite(step) && step > 0.0001f) g.fixedDeltaTime = step;
}
float Time::fixedTime() { return static_cast<float>(g.fixedTime); }
float Time::maximumDeltaTime() { return g.maximumDeltaTime; }
int Time::frameCount() { return g.frameCount; }
bool Time::inFixedTimeStep() { return g.inFixed; }

void Time::SetClockMode(ClockMode mode, float virtualFrameTime) {
    // Set before the check below, so an unusable frame time still switches the mode and keeps the
    // old step.
    g.mode = mode;
    if (!std::isfinite(virtualFrameTime) || virtualFrameTime <= 0) return;
    // 1/60 given as a float is 1/60 + 4.4e-10; a whole number of frames per second
    // is meant, so take the exact fraction when the float is that close to one.
    const double perSecond = std::round(1.0 / double(virtualFrameTime));
    // 1/60 as a float rounds to 60 per second and becomes exact; 0.03 rounds to 33, misses by
    // 0.0003 and stays 0.03. A frame of 3 s rounds to 0, which the first test keeps out of the
    // division.
    g.virtualFrameTime = perSecond >= 1 && std::fabs(1.0 / perSecond - virtualFrameTime) < 1e-7 ? 1.0 / perSecond
                                                                                                  : double(virtualFrameTime);
}
Time::ClockMode Time::clockMode() { return g.mode; }
float Time::virtualFrameTime() { return static_cast<float>(g.virtualFrameTime); }

void Time::BeginFrame() {
    double realDelta;
    if (g.mode == ClockMode::Virtual) {
        // The first frame has no predecessor, so its delta is 0 and game time starts at 0.
        realDelta = g.frameCount == 0 && !g.started ? 0.0 : g.virtualFrameTime;
        g.realtime += realDelta;
    } else {
        double now = MeasureReal();
        realDelta = g.started ? now - g.lastReal : 0.0;
        g.lastReal = now;
        g.realtime = now;
    }
    g.started = true;
    g.unscaledDeltaTime = realDelta;
    g.unscaledTime += realDelta;
    // The cap comes before the scale: a 0.5 s hitch at scale 2 adds 0.667 s of game time, while
    // unscaled time takes the full 0.5 s.
    g.deltaTime = std::min(realDelta, double(g.maximumDeltaTime)) * g.timeScale;
    g.time += g.deltaTime;
}

void Time::EndFrame() { ++g.frameCount; }

void Time::BeginFixedStep() {
    g.inFixed = true;
    g.fixedTime += g.fixedDeltaTime;
}
void Time::EndFixedStep() { g.inFixed = false; }

void Time::Reset() {
    ClockMode mode = g.mode;
    double vft = g.virtualFrameTime;
    // Time scale and step lengths return to their defaults; only the clock mode and virtual frame
    // time are carried over.
    g = Clock{};
    g.mode = mode;
    g.virtualFrameTime = vft;
}

}  // namespace engine
