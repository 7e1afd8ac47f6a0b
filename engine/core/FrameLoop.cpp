/*
 * Runs a frame as a fixed sequence of stages, calling component life-cycle work, routines and
 * registered systems in turn. Systems sit in one list sorted by stage and then by order, and
 * RunSystems picks out those of the current stage. StageClock scopes gather the time per stage
 * into a table that Tick empties at its start. The inFrame flag rejects nested ticks and tells the
 * routine scheduler whether a wait begins inside a frame.
 */
#include "engine/core/FrameLoop.h"

#include "engine/core/Coroutine.h"
#include "engine/core/Debug.h"
#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace engine {

namespace {
struct SystemEntry {
    int id;
    FrameStage stage;
    std::string name;
    FrameLoop::System run;
    int order;
};

struct LoopState {
    std::vector<SystemEntry> systems;
    int nextId = 1;
    bool inFrame = false;
    std::vector<StageTiming> timings;
};
LoopState g;

void RunSystems(FrameStage stage) {
    // Systems may add or remove systems; walk a copy of the ids.
    std::vector<int> ids;
    for (auto& s : g.systems)
        if (s.stage == stage) ids.push_back(s.id);
    for (int id : ids) {
        // Looked up again by id because an earlier system may have changed the list. A system
        // removed meanwhile is skipped, and one added now waits for the stage's next run.
        auto it = std::find_if(g.systems.begin(), g.systems.end(), [id](auto& s) { return s.id == id; });
        if (it == g.systems.end()) continue;
        // Runs a copy, so a system that removes itself does not destroy the function being
        // executed.
        FrameLoop::System run = it->run;
        try {
            run();
        } catch (const std::exception& e) {
            Debug::LogError("Exception in system '", it->name, "': ", e.what());
        }
    }
}

// Measures from construction to the end of the scope. Repeated scopes of one stage add up, so
// three fixed steps of 1 ms show as a single entry of 3 ms.
class StageClock {
public:
    explicit StageClock(FrameStage stage) : m_stage(stage), m_start(std::chrono::steady_clock::now()) {}
    ~StageClock() {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
        for (auto& t : g.timings)
            if (t.stage == m_stage) { t.milliseconds += ms; return; }
        g.timings.push_back({m_stage, ms});
    }

private:
    FrameStage m_stage;
    std::chrono::steady_clock::time_point m_start;
};
}  // namespace

const char* ToString(FrameStage stage) {
    switch (stage) {
        case FrameStage::FixedUpdate: return "FixedUpdate";
        case FrameStage::PhysicsStep: return "PhysicsStep";
        case FrameStage::PhysicsCallbacks: return "PhysicsCallbacks";
        case FrameStage::AnimatePhysics: return "AnimatePhysics";
        case FrameStage::Input: return "Input";
        case FrameStage::Update: return "Update";
        case FrameStage::Routines: return "Routines";
        case FrameStage::Animate: return "Animate";
        case FrameStage::LateUpdate: return "LateUpdate";
        case FrameStage::Render: return "Render";
        case FrameStage::EndOfFrame: return "EndOfFrame";
        // Count is the number of stages, not a stage, so it falls through to the placeholder.
        case FrameStage::Count: break;
    }
    return "?";
}

int FrameLoop::AddSystem(FrameStage stage, std::string name, System system, int order) {
    SystemEntry e{g.nextId++, stage, std::move(name), std::move(system), order};
    // upper_bound inserts after equal entries, so systems of the same stage and order run in the
    // order they were added: a new 0 among 0, 0, 5 becomes the third.
    auto pos = std::upper_bound(g.systems.begin(), g.systems.end(), e, [](const SystemEntry& a, const SystemEntry& b) {
        return a.stage != b.stage ? a.stage < b.stage : a.order < b.order;
    });
    int id = e.id;
    g.systems.insert(pos, std::move(e));
    return id;
}

void FrameLoop::RemoveSystem(int id) {
    g.systems.erase(std::remove_if(g.systems.begin(), g.systems.end(), [id](auto& s) { return s.id == id; }),
                    g.systems.end());
}

void FrameLoop::Tick() {
    if (g.inFrame) {
        Debug::LogError("FrameLoop::Tick called from inside a frame; ignored");
        return;
    }
    g.inFrame = true;
    g.timings.clear();
    Time::BeginFrame();

    // Fixed steps: as many as the scaled time of this frame needs.
    while (Time::Reached(Time::timeAsDouble(), Time::fixedTimeAsDouble() + Time::fixedDeltaTime())) {
        // With fixed time at 0, a step of 0.02 and scaled time at 0.05, the test holds for 0.02
        // and 0.04 but not for 0.06, so two steps run, provided each moves fixed time on by one
        // step.
        Time::BeginFixedStep();
        {
            StageClock c(FrameStage::FixedUpdate);
            Lifecycle::RunFixedUpdate();
            RunSystems(FrameStage::FixedUpdate);
        }
        { StageClock c(FrameStage::PhysicsStep); RunSystems(FrameStage::PhysicsStep); }
        { StageClock c(FrameStage::PhysicsCallbacks); RunSystems(FrameStage::PhysicsCallbacks); }
        { StageClock c(FrameStage::AnimatePhysics); RunSystems(FrameStage::AnimatePhysics); }
        // Inside the loop, so these waits are served once per fixed step and not at all in a frame
        // without one. It lies outside the clocks, so its time is not reported.
        CoroutineScheduler::ResumeFixedUpdateWaits();
        Time::EndFixedStep();
    }

    { StageClock c(FrameStage::Input); RunSystems(FrameStage::Input); }
    {
        StageClock c(FrameStage::Update);
        Lifecycle::RunUpdate();
        RunSystems(FrameStage::Update);
    }
    {
        StageClock c(FrameStage::Routines);
        // Comes before the timed destroys, so a routine due in this frame still runs before they
        // are handled.
        CoroutineScheduler::ResumeFrameWaits();
        Invoker::RunDue();
        Lifecycle::TickDelayedDestroys();
        RunSystems(FrameStage::Routines);
    }
    { StageClock c(FrameStage::Animate); RunSystems(FrameStage::Animate); }
    {
        StageClock c(FrameStage::LateUpdate);
        Lifecycle::RunLateUpdate();
        RunSystems(FrameStage::LateUpdate);
    }
    { StageClock c(FrameStage::Render); RunSystems(FrameStage::Render); }
    {
        StageClock c(FrameStage::EndOfFrame);
        CoroutineScheduler::ResumeEndOfFrameWaits();
        RunSystems(FrameStage::EndOfFrame);
        // Objects already marked go before any pending scene load is handled.
        Lifecycle::FlushDestroyed();
        SceneManager::ProcessPendingLoads();
        // Flushed again so that objects marked while the loads were processed do not linger until
        // the end of the next frame.
        Lifecycle::FlushDestroyed();
    }
    Time::EndFrame();
    g.inFrame = false;
}

void FrameLoop::Step(int frames) {
    for (int i = 0; i < frames; ++i) Tick();
}

bool FrameLoop::IsInFrame() { return g.inFrame; }

// Refers to the live table, which the next Tick clears; copy it to keep the values.
const std::vector<StageTiming>& FrameLoop::lastTimings() { return g.timings; }

void FrameLoop::SendApplicationFocus(bool hasFocus) { Lifecycle::BroadcastFocus(hasFocus); }
void FrameLoop::SendApplicationPause(bool paused) { Lifecycle::BroadcastPause(paused); }

// Registered systems and their ids survive this; only the state of the runtime is reset.
void FrameLoop::ResetRuntime() {
    SceneManager::Reset();
    CoroutineScheduler::Clear();
    Invoker::Clear();
    Lifecycle::Reset();
    Time::Reset();
    // Listeners of the scene events outlive the scenes; a lambda of an earlier
    // caller (a test's stack frame) must not hear the next load.
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    SceneManager::activeSceneChanged.Clear();
    // Runs last, when scenes, routines and clocks have already been reset.
    ResetRegistry::ResetAll();
}

}  // namespace engine
