#pragma once
// Everything "back to a fresh runtime" (FrameLoop::ResetRuntime) puts back besides
// the engine core's own scenes, routines, clocks and scene events. Each module
// whose process-wide state outlives its scenes (start-up flags, static events,
// caches, once-only warnings) adds one reset here, when it first sets that state;
// so a test that touched the state leaves none of it to the next one.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ResetRegistry {
public:
    /// Adds `reset` under `name`; a name already added keeps its first reset.
    static void Add(const std::string& name, std::function<void()> reset);
    /// Runs every reset, in the order they were added.
    static void ResetAll();
    /// The names added so far, in order.
    static std::vector<std::string> Names();
};

}  // namespace engine
