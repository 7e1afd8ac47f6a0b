/*
 * Queues scene loads and unloads and carries them out when ProcessPendingLoads runs. Stage builds
 * a scene asleep from a builder or source loader; Activate then adds it to the loaded list, wakes
 * it and raises the events, first tearing down the old scenes for a Single load. Background loads
 * spread these steps over several calls, while LoadSceneImmediate does both at once. The functions
 * share the state in g, whose base scenes EnsureBaseScenes creates on demand.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <map>

namespace engine {

Delegate<Scene*, LoadSceneMode> SceneManager::sceneLoaded;
Delegate<Scene*> SceneManager::sceneUnloaded;
Delegate<Scene*, Scene*> SceneManager::activeSceneChanged;

namespace {
// One queued request: a load, or an unload when that flag is set. An unload must carry an
// operation, since it is completed without a null check.
struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;  // null for LoadScene
    std::unique_ptr<Scene> staged;              // filled, not yet woken
    int framesWaited = 0;
    bool unload = false;
};

struct ManagerState {
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded regular scenes in load order
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> templates;
    // Not owning. Normally an entry of scenes, but Stage points it at the scene under construction
    // for a while.
    Scene* active = nullptr;
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<SceneManager::SourceLoader> loaders;
    std::vector<SceneManager::SourceCheck> sourceChecks;
    std::vector<std::string> buildList;
    std::vector<PendingLoad> pending;
};
// Never destroyed: scenes still loaded when a program ends without a shut-down stay
// alive rather than go down during static destruction, after systems their
// objects reach from their destructors (physics, audio) are gone.
ManagerState& g = *new ManagerState();

// Repeat calls change nothing while these scenes exist. The empty "Untitled" scene appears only
// when no regular scene is listed, and becomes the active one.
void EnsureBaseScenes() {
    if (!g.persistent) g.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1, Scene::Kind::Persistent);
    if (!g.templates) g.templates = std::make_unique<Scene>("Templates", -1, Scene::Kind::Templates);
    if (g.scenes.empty()) {
        g.scenes.push_back(std::make_unique<Scene>("Untitled", -1));
        g.scenes.back()->SetLoaded(true);
        g.active = g.scenes.back().get();
    }
}

// An index outside the build list gives an empty name, which callers take as failure.
std::string NameForIndex(int index) {
    if (index < 0 || index >= static_cast<int>(g.buildList.size())) return {};
    return g.buildList[static_cast<size_t>(index)];
}

// A builder registered under the exact name wins; otherwise the loaders are asked in the order
// they were added until one returns true.
bool Fill(const std::string& name, Scene& scene) {
    auto it = g.builders.find(name);
    if (it != g.builders.end()) {
        it->second(scene);
        return true;
    }
    for (auto& loader : g.loaders)
        if (loader(name, scene)) return true;
    return false;
}

// Empties the scene but leaves the Scene itself to its owner, so events raised afterwards can
// still pass a live pointer.
void DestroyScene(Scene* scene) {
    // A copy, so the loop holds even if destroying a root changes the scene's own list.
    std::vector<GameObject*> roots = scene->GetRootGameObjects();
    for (GameObject* root : roots) Lifecycle::DestroyNow(root);
    Lifecycle::FlushDestroyed();
}
}  // namespace

// Builds the scene with its objects asleep, so that every object exists and
// every field is set before the first Awake.
static std::unique_ptr<Scene> Stage(const std::string& name) {
    auto scene = std::make_unique<Scene>(name, SceneManager::BuildIndexOf(name));
    scene->SetAsleep(true);
    Scene* previousActive = g.active;
    // Objects created by builders go into the scene being built.
    g.active = scene.get();
    bool found = false;
    try {
        found = Fill(name, *scene);
    } catch (const std::exception& e) {
        Debug::LogError("Scene '", name, "' failed to build: ", e.what());
    }
    // Reached after a caught exception too; otherwise the active pointer would be left on a scene
    // that is freed on return.
    g.active = previousActive;
    // A source that threw left found false, so its partly built scene is dropped here as well.
    if (!found) {
        Debug::LogError("Scene '", name, "' couldn't be loaded: it is not in the build list and has no source");
        return nullptr;
    }
    return scene;
}

// Single replaces the loaded scenes and becomes active; Additive appends the scene and leaves the
// active one as it is.
static Scene* Activate(std::unique_ptr<Scene> staged, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        std::vector<std::unique_ptr<Scene>> old;
        // Swapped out first, so lookups by name no longer find the old scenes while they are torn
        // down. They are freed together at the end of this block, after sceneUnloaded was raised
        // for each.
        old.swap(g.scenes);
        for (auto& s : old) {
            DestroyScene(s.get());
            s->SetLoaded(false);
            SceneManager::sceneUnloaded.Invoke(s.get());
        }
    }
    Scene* scene = staged.get();
    scene->SetLoaded(true);
    g.scenes.push_back(std::move(staged));
    // Null for Single because the old scenes are already freed, so activeSceneChanged has no
    // earlier scene to pass on.
    Scene* previous = mode == LoadSceneMode::Single ? nullptr : g.active;
    if (mode == LoadSceneMode::Single) g.active = scene;
    // The scene is listed, and for Single active, before this, so code run by waking objects can
    // already look it up.
    Lifecycle::WakeScene(scene);  // parents before children, roots in order
    SceneManager::sceneLoaded.Invoke(scene, mode);
    if (mode == LoadSceneMode::Single) SceneManager::activeSceneChanged.Invoke(previous, scene);
    return scene;
}

// Only queues the request, so the current scenes stay intact until ProcessPendingLoads runs. An
// unknown name is reported then, by Stage.
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    EnsureBaseScenes();
    g.pending.push_back({name, mode, nullptr, nullptr});
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string name = NameForIndex(buildIndex);
    if (name.empty()) {
        Debug::LogError("Scene with build index ", buildIndex, " couldn't be loaded: no such index in the build list");
        return;
    }
    LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    EnsureBaseScenes();
    auto op = std::make_shared<AsyncOperation>();
    // Checked up front, so an unknown name gives an operation that is already done. Its completed
    // event is not raised, as nobody can have subscribed yet.
    if (!HasSource(name)) {
        Debug::LogError("Scene '", name, "' couldn't be loaded: it is not in the build list and has no source");
        op->m_done = true;
        op->m_progress = 1.0f;
        return op;
    }
    g.pending.push_back({name, mode, op, nullptr});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name = NameForIndex(buildIndex);
    if (name.empty()) {
        Debug::LogError("Scene with build index ", buildIndex, " couldn't be loaded");
        auto op = std::make_shared<AsyncOperation>();
        op->m_done = true;
        return op;
    }
    return LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    // The mode is not read for an unload. Whether the scene is loaded is checked only when the
    // request is processed, and the operation completes either way.
    PendingLoad p{name, LoadSceneMode::Additive, op, nullptr};
    p.unload = true;
    g.pending.push_back(std::move(p));
    return op;
}

void SceneManager::ProcessPendingLoads() {
    if (g.pending.empty()) return;
    std::vector<PendingLoad> work;
    // Handlers called below may queue further requests; those land in the emptied queue and wait
    // for the next call instead of growing the vector being walked.
    work.swap(g.pending);
    std::vector<PendingLoad> keep;
    for (auto& p : work) {
        if (p.unload) {
            // When several loaded scenes share the name, the one loaded first goes.
            auto it = std::find_if(g.scenes.begin(), g.scenes.end(), [&](auto& s) { return s->name() == p.name; });
            if (it != g.scenes.end()) {
                // Held until the end of this block, so the handlers get a live pointer to a scene
                // that is no longer listed.
                std::unique_ptr<Scene> s = std::move(*it);
                g.scenes.erase(it);
                DestroyScene(s.get());
                s->SetLoaded(false);
                if (g.active == s.get()) {
                    // The longest-loaded remaining scene takes over. If none is left,
                    // EnsureBaseScenes supplies an empty one before the event is raised.
                    Scene* next = g.scenes.empty() ? nullptr : g.scenes.front().get();
                    g.active = next;
                    EnsureBaseScenes();
                    activeSceneChanged.Invoke(s.get(), g.active);
                }
                sceneUnloaded.Invoke(s.get());
            } else {
                Debug::LogWarning("Unload of scene '", p.name, "': it is not loaded");
            }
            p.operation->m_progress = 1.0f;
            p.operation->m_done = true;
            p.operation->completed.Invoke(p.operation.get());
            continue;
        }
        if (!p.operation) {
            std::unique_ptr<Scene> staged = Stage(p.name);
            // A failed Stage has already logged its error, and the loaded scenes stay as they
            // were, even for Single.
            if (staged) Activate(std::move(staged), p.mode);
            continue;
        }
        // Background loads move in visible steps: build the scene asleep, report
        // 0.9, then wake it once activation is allowed.
        AsyncOperation& op = *p.operation;
        if (!p.staged) {
            op.m_progress = 0.45f;
            p.staged = Stage(p.name);
            // A failed build also completes the operation, so code waiting on it is not left
            // hanging.
            if (!p.staged) {
                op.m_progress = 1.0f;
                op.m_done = true;
                op.completed.Invoke(&op);
                continue;
            }
            keep.push_back(std::move(p));
            continue;
        }
        op.m_progress = 0.9f;
        // With activation allowed throughout, the first pass stages the scene, the second reports
        // 0.9 and counts one wait, and the third activates it. Passes with activation held back
        // are not counted, because the increment is skipped.
        if (!op.allowSceneActivation || p.framesWaited++ < 1) {
            keep.push_back(std::move(p));
            continue;
        }
        Activate(std::move(p.staged), p.mode);
        op.m_progress = 1.0f;
        op.m_done = true;
        op.completed.Invoke(&op);
    }
    // Unfinished loads go behind requests queued by handlers during this pass.
    for (auto& p : keep) g.pending.push_back(std::move(p));
}

bool SceneManager::HasPendingLoads() { return !g.pending.empty(); }

// Bypasses the queue. With Single the old scenes are destroyed before this returns, so code
// running in one of their objects should use LoadScene instead.
Scene* SceneManager::LoadSceneImmediate(const std::string& name, LoadSceneMode mode) {
    EnsureBaseScenes();
    std::unique_ptr<Scene> staged = Stage(name);
    if (!staged) return nullptr;
    return Activate(std::move(staged), mode);
}

Scene* SceneManager::GetActiveScene() {
    EnsureBaseScenes();
    return g.active;
}

// Accepts only listed regular scenes; the persistent, template and staged ones give false.
// Choosing the scene that is already active succeeds without an event.
bool SceneManager::SetActiveScene(Scene* scene) {
    auto it = std::find_if(g.scenes.begin(), g.scenes.end(), [&](auto& s) { return s.get() == scene; });
    if (it == g.scenes.end()) return false;
    Scene* previous = g.active;
    g.active = scene;
    if (previous != scene) activeSceneChanged.Invoke(previous, scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : g.scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Index 0.. are the loaded scenes in load order; the last one is the
// DontDestroyOnLoad scene once anything lives there.
Scene* SceneManager::GetSceneAt(int index) {
    EnsureBaseScenes();
    if (index < 0) return nullptr;
    if (index < static_cast<int>(g.scenes.size())) return g.scenes[static_cast<size_t>(index)].get();
    if (index == static_cast<int>(g.scenes.size())) return g.persistent.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    EnsureBaseScenes();
    // The extra one is the persistent scene: with two loaded scenes the count is 3 and index 2 is
    // the persistent one. The template scene is not counted.
    return static_cast<int>(g.scenes.size()) + 1;
}

Scene* SceneManager::PersistentScene() {
    EnsureBaseScenes();
    return g.persistent.get();
}

Scene* SceneManager::TemplateScene() {
    EnsureBaseScenes();
    return g.templates.get();
}

// Registering a name again replaces its builder.
void SceneManager::RegisterSceneBuilder(const std::string& name, Builder builder) { g.builders[name] = std::move(builder); }

// The two must agree: HasSource asks only the check and Fill only the loader, so a name the check
// refuses is turned away by LoadSceneAsync even if the loader could build it.
void SceneManager::AddSourceLoader(SourceCheck exists, SourceLoader loader) {
    g.sourceChecks.push_back(std::move(exists));
    g.loaders.push_back(std::move(loader));
}

bool SceneManager::HasSource(const std::string& name) {
    if (g.builders.count(name)) return true;
    for (auto& exists : g.sourceChecks)
        if (exists(name)) return true;
    return false;
}

// Scenes take their index when staged, so a new list does not renumber those already built.
void SceneManager::SetBuildList(std::vector<std::string> names) { g.buildList = std::move(names); }
const std::vector<std::string>& SceneManager::buildList() { return g.buildList; }
// A name listed twice gives its first position; an unlisted one gives -1.
int SceneManager::BuildIndexOf(const std::string& name) {
    for (size_t i = 0; i < g.buildList.size(); ++i)
        if (g.buildList[i] == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::Reset() {
    for (auto& s : g.scenes) DestroyScene(s.get());
    if (g.persistent) DestroyScene(g.persistent.get());
    // Cleared after the objects are destroyed, so a load queued during their teardown is dropped
    // too. Builders, loaders, the build list and event subscribers stay.
    g.pending.clear();
    g.scenes.clear();
    g.persistent.reset();
    g.templates.reset();
    g.active = nullptr;
}

void DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    // A component stands for the object it sits on. Null, or an object of neither kind, ends at
    // the next check.
    if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (!go) return;
    Transform* root = go->transform()->root();
    if (root != go->transform())
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; keeping the root of '", go->name(), "'");
    GameObject* rootObject = root->gameObject();
    Scene* persistent = SceneManager::PersistentScene();
    if (rootObject->scene() == persistent || rootObject->isTemplate()) return;
    // Move the tree: detach from its scene's roots and hand every object over.
    Scene* from = rootObject->scene();
    std::vector<GameObject*> tree;
    // The whole tree is gathered before anything moves, because the scene owns children
    // individually; handing over only the root would leave them to be destroyed with the old
    // scene.
    rootObject->VisitHierarchy([&](GameObject* o) { tree.push_back(o); });
    from->RemoveRoot(rootObject);
    for (GameObject* o : tree) {
        auto owned = from->Release(o);
        if (owned) persistent->Adopt(std::move(owned));
    }
    persistent->AddRoot(rootObject);
    Lifecycle::WakeTreeIfWaiting(rootObject);  // the persistent scene never sleeps
}

}  // namespace engine
