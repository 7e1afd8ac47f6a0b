#pragma once
// Runs work handed over from any thread on the engine's main thread, one item
// per frame, runs delayed tasks in real time, and turns engine happenings
// (active scene change, app pause, touches, clicks) into event-bus events. It
// also opens the developer console when the configured key goes down.
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <functional>

namespace engine {
class Scene;
}

namespace Ostrel::Core {

class MainThreadQueue : public engine::Component {
public:
    using Action = std::function<void()>;
    using Task = std::function<void()>;

    static constexpr const char* kObjectName = "MainThreadQueue";

    /// The one component (empty until Init ran).
    inline static engine::InstanceSlot<MainThreadQueue> instance;
    /// A touch sequence is in progress.
    inline static bool touchStarted = false;

    /// The component; made now if there is none. Main thread.
    static MainThreadQueue* Instance();
    /// Makes the component on a new persistent object if there is none. Main thread.
    static void Init();
    /// Appends an action; any thread. The first use makes the component: at once
    /// on the main thread, or (from another thread) on the main thread's next frame,
    /// since engine objects may only be made there. Actions wait until it exists.
    static void Enqueue(Action action);
    /// Runs `task` on the main thread after `delay` seconds of real time (not
    /// affected by the time scale). Does nothing while there is no component.
    static void Schedule(float delay, Task task);

    /// Actions waiting to run.
    static size_t PendingCount();
    /// True on the thread that runs the engine (the thread that started the program).
    static bool IsMainThread();
    /// Drops waiting actions and the touch state (tests; the component stays).
    static void ClearForTests();

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void OnActiveSceneChanged(engine::Scene* previous, engine::Scene* next);
    static bool TakeOne(Action& out);
    void PollConsoleKey();

    engine::ListenerId m_sceneChangedListener = 0;
};

}  // namespace Ostrel::Core
