#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
struct Clock {
    float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0;
    double realtime = 0;
    float timeScale = 1, fixedDeltaTime = 0.02f, fixedTime = 0, maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixed = false;
    Time::ClockMode mode = Time::ClockMode::Virtual;
    float virtualFrameTime = 1.0f / 60.0f;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double lastReal = 0;
    bool started = false;
};
Clock g;

double MeasureReal() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g.start).count();
}
}  // namespace

float Time::deltaTime() { return g.inFixed ? g.fixedDeltaTime : g.deltaTime; }
float Time::unscaledDeltaTime() { return g.unscaledDeltaTime; }
float Time::time() { return g.inFixed ? g.fixedTime : g.time; }
float Time::unscaledTime() { return g.unscaledTime; }
float Time::realtimeSinceStartup() {
    return g.mode == ClockMode::Virtual ? static_cast<float>(g.realtime) : static_cast<float>(MeasureReal());
}
float Time::timeScale() { return g.timeScale; }
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) scale = 0.0f;
    g.timeScale = std::min(scale, 100.0f);
}
float Time::fixedDeltaTime() { return g.fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    if (std::isfinite(step) && step > 0.0001f) g.fixedDeltaTime = step;
}
float Time::fixedTime() { return g.fixedTime; }
float Time::maximumDeltaTime() { return g.maximumDeltaTime; }
int Time::frameCount() { return g.frameCount; }
bool Time::inFixedTimeStep() { return g.inFixed; }

void Time::SetClockMode(ClockMode mode, float virtualFrameTime) {
    g.mode = mode;
    if (std::isfinite(virtualFrameTime) && virtualFrameTime > 0) g.virtualFrameTime = virtualFrameTime;
}
Time::ClockMode Time::clockMode() { return g.mode; }
float Time::virtualFrameTime() { return g.virtualFrameTime; }

void Time::BeginFrame() {
    float realDelta;
    if (g.mode == ClockMode::Virtual) {
        realDelta = g.frameCount == 0 && !g.started ? 0.0f : g.virtualFrameTime;
        g.realtime += realDelta;
    } else {
        double now = MeasureReal();
        realDelta = g.started ? static_cast<float>(now - g.lastReal) : 0.0f;
        g.lastReal = now;
        g.realtime = now;
    }
    g.started = true;
    g.unscaledDeltaTime = realDelta;
    g.unscaledTime += realDelta;
    g.deltaTime = std::min(realDelta, g.maximumDeltaTime) * g.timeScale;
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
    float vft = g.virtualFrameTime;
    g = Clock{};
    g.mode = mode;
    g.virtualFrameTime = vft;
}

}  // namespace engine
