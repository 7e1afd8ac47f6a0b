/*
 * Passes work from other threads to the main thread through a mutex-guarded queue that exists
 * independently of the component. Enqueue stores the action and asks for the component if there is
 * none; Update then takes one action per frame and afterwards polls input for clicks, touches and
 * the console key. Scheduled tasks bypass the queue and run as coroutines on the component. Scene
 * changes and app pauses are forwarded to the event system as they arrive.
 */
#include "sdk/core/MainThreadQueue.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/net/MainThreadDispatcher.h"
#include "sdk/core/CommandConsole.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/GameConfig.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace Ostrel::Core {

namespace {

// Static initialisation runs on the thread that starts the program.
const std::thread::id g_mainThread = std::this_thread::get_id();

// The queue outlives components: actions handed over before the component
// exists (or between a test's runtimes) wait here. Never destroyed: service
// threads and exit handlers may still hand work over while statics go down.
struct ActionQueue {
    std::mutex mutex;
    std::deque<MainThreadQueue::Action> actions;
};
ActionQueue& Queue() {
    static auto* queue = new ActionQueue();
    return *queue;
}

// Mirrors whether the component exists, so other threads can ask without touching the instance
// slot, which belongs to the main thread.
std::atomic<bool> g_exists{false};
std::atomic<bool> g_creationRequested{false};

// The task is taken by value so that it lives in the coroutine frame; a reference could dangle
// once the caller returns during the wait.
engine::Routine RunAfterRealtime(float delay, MainThreadQueue::Task task) {
    co_await engine::WaitForSecondsRealtime{delay};
    try {
        task();
    } catch (const std::exception& error) {
        engine::Debug::LogError("[MainThreadQueue] a scheduled task failed: ", error.what());
    } catch (...) {
        engine::Debug::LogError("[MainThreadQueue] a scheduled task failed with an unknown error");
    }
}

}  // namespace

bool MainThreadQueue::IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

MainThreadQueue* MainThreadQueue::Instance() {
    if (!instance) Init();
    return instance.get();
}

void MainThreadQueue::Init() {
    if (!IsMainThread()) {
        // Engine objects (and handles to them) belong to the main thread.
        if (!g_exists.load() && !g_creationRequested.exchange(true))
            engine::MainThreadDispatcher::Post([] { Init(); });
        return;
    }
    // Makes repeated calls harmless, such as a posted Init that runs after the main thread has
    // already made the component.
    if (instance) return;
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    MainThreadQueue* queue = object->AddComponent<MainThreadQueue>();
    instance.Set(queue);
    engine::DontDestroyOnLoad(object);
    queue->m_sceneChangedListener = engine::SceneManager::activeSceneChanged.Add(
        queue, [queue](engine::Scene* previous, engine::Scene* next) { queue->OnActiveSceneChanged(previous, next); });
    // Set only after the slot and the scene listener are in place, so a thread that reads true
    // finds setup finished.
    g_exists.store(true);
    g_creationRequested.store(false);
}

void MainThreadQueue::Enqueue(Action action) {
    if (!action) return;
    {
        // The inner scope releases the lock before Init runs, so no engine object is created while
        // other threads wait on the queue.
        std::lock_guard lock(Queue().mutex);
        Queue().actions.push_back(std::move(action));
    }
    if (!g_exists.load()) Init();
}

void MainThreadQueue::Schedule(float delay, Task task) {
    // Reads the instance slot directly, so unlike Enqueue this must be called on the main thread.
    MainThreadQueue* queue = instance.get();
    if (!queue || !task) return;
    queue->StartCoroutine(RunAfterRealtime(delay, std::move(task)));
}

size_t MainThreadQueue::PendingCount() {
    std::lock_guard lock(Queue().mutex);
    return Queue().actions.size();
}

void MainThreadQueue::ClearForTests() {
    std::lock_guard lock(Queue().mutex);
    Queue().actions.clear();
    touchStarted = false;
}

// Moves the front action out under the lock and returns before it runs. An action may therefore
// call Enqueue itself; with the non-recursive mutex still held, that would deadlock.
bool MainThreadQueue::TakeOne(Action& out) {
    std::lock_guard lock(Queue().mutex);
    if (Queue().actions.empty()) return false;
    out = std::move(Queue().actions.front());
    Queue().actions.pop_front();
    return true;
}

void MainThreadQueue::Update() {
    // One action per frame bounds the main-thread time spent on callbacks.
    if (Action action; TakeOne(action)) {
        // A failing action is logged and dropped, so the input polling below still happens this
        // frame.
        try {
            action();
        } catch (const std::exception& error) {
            engine::Debug::LogError("[MainThreadQueue] a queued action failed: ", error.what());
        } catch (...) {
            engine::Debug::LogError("[MainThreadQueue] a queued action failed with an unknown error");
        }
    }

    if (engine::Input::GetMouseButtonDown(0)) EventSystem::CallEvent(OstrelEvent::OnClickStart);
    if (engine::Input::GetMouseButtonUp(0)) EventSystem::CallEvent(OstrelEvent::OnClickEnd);

    const int touches = engine::Input::touchCount();
    // Only the changes between no touch and some touch raise events: touch counts 0, 1, 2, 1, 0
    // over five frames give one start and one end.
    if (touches > 0 && !touchStarted) {
        touchStarted = true;
        EventSystem::CallEvent(OstrelEvent::OnTouchStart);
    } else if (touches == 0 && touchStarted) {
        touchStarted = false;
        EventSystem::CallEvent(OstrelEvent::OnTouchEnd);
    }

    PollConsoleKey();
}

void MainThreadQueue::PollConsoleKey() {
    try {
        if (engine::Input::GetKeyDown(GameConfig::Instance().consoleKey)) CommandConsole::Show();
    } catch (const GameConfigLoadError&) {
        // Already logged by GameConfig; the rest of this frame's work has run.
    }
}

void MainThreadQueue::OnApplicationPause(bool paused) {
    const OnAppPauseEventArgs args(paused);
    EventSystem::CallEvent(OstrelEvent::OnAppPause, args);
}

void MainThreadQueue::OnActiveSceneChanged(engine::Scene* previous, engine::Scene* next) {
    const OnSceneChangedEventArgs args(previous, next);
    EventSystem::CallEvent(OstrelEvent::OnSceneChanged, args);
}

void MainThreadQueue::OnDestroy() {
    engine::SceneManager::activeSceneChanged.Remove(m_sceneChangedListener);
    // A component that is not the registered one must not clear the slot while another is live.
    // After a reset, the next Enqueue makes a new component, and actions still queued wait for it.
    if (instance.Is(this) || !instance) {
        instance.Reset();
        g_exists.store(false);
    }
}

}  // namespace Ostrel::Core
