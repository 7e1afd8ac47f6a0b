#pragma once
// Loading and unloading scenes by name or build index, at once or in the background.
// Loads happen at a safe point: the end of the frame that asked for them.
#include "engine/core/Delegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

/// Progress of a background load or unload.
class AsyncOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    /// While false, a load stops at 0.9 and waits.
    bool allowSceneActivation = true;
    Delegate<AsyncOperation*> completed;

private:
    friend class SceneManager;
    float m_progress = 0.0f;
    bool m_done = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    /// Fills a scene from its source; returns false when there is none of that name.
    using SourceLoader = std::function<bool(const std::string& name, Scene& scene)>;
    using SourceCheck = std::function<bool(const std::string& name)>;

    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneAt(int index);
    static int sceneCount();
    /// The scene that holds objects kept with DontDestroyOnLoad.
    static Scene* PersistentScene();
    /// The hidden scene that holds asset templates (prefabs); nothing in it runs.
    static Scene* TemplateScene();

    static Delegate<Scene*, LoadSceneMode> sceneLoaded;
    static Delegate<Scene*> sceneUnloaded;
    static Delegate<Scene*, Scene*> activeSceneChanged;

    // --- sources ---
    /// Scenes made in code; looked up before the asset loaders.
    static void RegisterSceneBuilder(const std::string& name, Builder builder);
    static void AddSourceLoader(SourceCheck exists, SourceLoader loader);
    static bool HasSource(const std::string& name);
    /// Build list: scene names by build index (from the project settings).
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& buildList();
    static int BuildIndexOf(const std::string& name);

    /// Loads a scene right now (outside a frame: start-up, tools, tests).
    static Scene* LoadSceneImmediate(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Called by the frame loop at the end of each frame.
    static void ProcessPendingLoads();
    static bool HasPendingLoads();
    /// Destroys every scene (tests and shutdown).
    static void Reset();
};

}  // namespace engine
