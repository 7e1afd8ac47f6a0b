#pragma once
// One frame of the runtime, in a fixed order of named stages:
//
//   per fixed step: FixedUpdate -> PhysicsStep -> PhysicsCallbacks -> AnimatePhysics
//                   -> routines waiting for the fixed step
//   Input -> Update -> Routines (frame and time waits, Invoke, timed Destroy)
//   -> Animate -> LateUpdate -> Render -> EndOfFrame (end-of-frame routines)
//   -> destruction of objects marked for it -> pending scene loads
//
// Engine modules hook their work into a stage with AddSystem; components are
// called by the stages named after their life-cycle operations.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class FrameStage {
    FixedUpdate,
    PhysicsStep,
    PhysicsCallbacks,
    AnimatePhysics,
    Input,
    Update,
    Routines,
    Animate,
    LateUpdate,
    Render,
    EndOfFrame,
    Count
};

const char* ToString(FrameStage stage);

struct StageTiming {
    FrameStage stage;
    double milliseconds;
};

class FrameLoop {
public:
    using System = std::function<void()>;

    /// Runs `system` in `stage` after the stage's component calls; lower `order` runs first.
    static int AddSystem(FrameStage stage, std::string name, System system, int order = 0);
    static void RemoveSystem(int id);

    /// Runs one frame.
    static void Tick();
    /// Runs `frames` frames.
    static void Step(int frames);
    static bool IsInFrame();

    /// Time spent per stage in the last frame.
    static const std::vector<StageTiming>& lastTimings();
    /// Notifies components of focus and pause changes (window events, tests).
    static void SendApplicationFocus(bool hasFocus);
    static void SendApplicationPause(bool paused);

    /// Back to a fresh runtime: destroys scenes, routines and clocks, drops the
    /// listeners of the scene events, then runs every reset of the ResetRegistry.
    static void ResetRuntime();
};

}  // namespace engine
