#pragma once
// Frame and physics-step clocks. The frame loop advances them; everything else reads.
// Headless runs use a virtual clock: each frame advances real time by a fixed
// amount, so a run is repeatable and as fast as the machine allows.
//
// The clocks are kept in double precision: a float that sums 1/60 per frame
// loses a few microseconds per frame after a minute and waits would end a frame
// early or late. The float getters round the double; waits and schedules use
// the *AsDouble getters and compare with `kWaitTolerance`.

namespace engine {

class Time {
public:
    static float deltaTime();          // scaled; fixedDeltaTime inside FixedUpdate
    static float unscaledDeltaTime();
    static float time();               // scaled game time at the start of this frame
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static double fixedTimeAsDouble();
    static double realtimeSinceStartupAsDouble();
    /// A time that is due within this much counts as reached: far below a frame,
    /// far above the rounding of a float wait length.
    static constexpr double kWaitTolerance = 1e-4;
    /// True when `due` (seconds on the clock `now`) has been reached.
    static bool Reached(double now, double due) { return now + kWaitTolerance >= due; }
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static float fixedTime();
    static float maximumDeltaTime();
    static int frameCount();
    static bool inFixedTimeStep();

    // --- driven by the frame loop ---
    enum class ClockMode { Real, Virtual };
    static void SetClockMode(ClockMode mode, float virtualFrameTime = 1.0f / 60.0f);
    static ClockMode clockMode();
    static float virtualFrameTime();
    /// Starts a frame: measures (or, virtual, advances) real time and returns the scaled delta.
    static void BeginFrame();
    static void EndFrame();
    static void BeginFixedStep();
    static void EndFixedStep();
    /// Back to a fresh clock (tests and restarts).
    static void Reset();
};

}  // namespace engine
