#pragma once
// An MVC application: one object carrying this component, with its model,
// views and controllers on it or below it. Notifications sent by any element
// go to every controller of the application's hierarchy, depth first. The
// application also loads scenes and announces loads and their progress:
//   "scene.load"  [active scene name, build index]  each time a scene has loaded
//   "scene.start" [active scene name, build index]  when the application starts
//   "scene.load.progress" / "scene.add.progress" [scene name, progress 0..1]
//                 each frame while a background load runs
#include "engine/core/Coroutine.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/TypeRegistry.h"
#include "sdk/core/MVC/Element.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Core::MVC {

template <typename T = void>
class Model;
template <typename T = void>
class View;
template <typename T = void>
class Controller;

template <>
class BaseApplication<void, void, void> : public Element<void> {
public:
    static constexpr const char* kProgressSeparator = "~";

    /// The words passed with the last scene load (shared by all applications).
    inline static std::optional<std::vector<std::string>> __args;
    /// Set until the first application of the run has started.
    inline static bool m_first_scene = true;

    /// Log level of this application's elements (a setting of the component).
    int verbose = 0;

    Model<>* model();
    View<>* view();
    Controller<>* controller();

    /// The list passed with the last scene load, or an empty one.
    std::vector<std::string> args() const;
    int levelId() const;
    std::string levelName() const;

    /// Delivers a notification to every controller of the application, at once.
    void Notify(std::string_view name, engine::Object* target, const NotificationData& data);
    void Notify(std::string_view name, engine::Object* target) { Notify(name, target, NotificationData{}); }
    /// Delivers after `delay` seconds of real time.
    void Notify(float delay, std::string_view name, engine::Object* target, NotificationData data);

    /// Replaces the loaded scenes with `name`.
    void SceneLoad(const std::string& name, bool async, std::vector<std::string> args = {});
    void SceneLoad(const std::string& name, std::vector<std::string> args = {}) { SceneLoad(name, false, std::move(args)); }
    /// Adds `name` to the loaded scenes.
    void SceneAdd(const std::string& name, bool async, std::vector<std::string> args = {});
    void SceneAdd(const std::string& name, std::vector<std::string> args = {}) { SceneAdd(name, false, std::move(args)); }

    /// Background loads still reported (tests and tools).
    size_t asyncLoadCount() const { return __async_loads.size(); }
    const std::vector<std::string>& asyncArgs() const { return __async_args; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<BaseApplication<>>& t) { t.Field("verbose", &BaseApplication<>::verbose); }

protected:
    struct AsyncLoad {
        std::shared_ptr<engine::AsyncOperation> operation;
        bool finished = false;
    };

    engine::Ref<Model<>> m_model;
    engine::Ref<View<>> m_view;
    engine::Ref<Controller<>> m_controller;
    std::vector<AsyncLoad> __async_loads;
    std::vector<std::string> __async_args;

private:
    void Load(const std::string& name, bool async, std::vector<std::string> args, engine::LoadSceneMode mode,
              const char* progressNotification);
    engine::Routine LoadInBackground(std::string name, std::vector<std::string> args, engine::LoadSceneMode mode,
                                     std::string progressNotification);
    engine::Routine NotifyLater(float delay, std::string name, engine::Ref<engine::Object> target,
                                NotificationData data);
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    NotificationData ActiveSceneData() const;

    bool m_subscribed = false;
    engine::ListenerId m_sceneLoadedListener = 0;
};

template <typename M, typename V, typename C>
class BaseApplication : public BaseApplication<> {
public:
    M* model() { return dynamic_cast<M*>(BaseApplication<>::model()); }
    V* view() { return dynamic_cast<V*>(BaseApplication<>::view()); }
    C* controller() { return dynamic_cast<C*>(BaseApplication<>::controller()); }
};

}  // namespace Ostrel::Core::MVC
