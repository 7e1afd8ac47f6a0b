/*
 * Delivers notifications to the controllers of the application's hierarchy and runs scene loads. A
 * background load is started by a coroutine, which enters it in two parallel lists; Update walks
 * these to announce progress and later drops the entry. Start empties the lists, subscribes to the
 * scene-loaded event and announces the active scene, and OnDestroy ends the subscription. The
 * words passed with a load are static, so they do not depend on the application that started it.
 */
#include "sdk/core/MVC/BaseApplication.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "sdk/core/MVC/Controller.h"
#include "sdk/core/MVC/Model.h"
#include "sdk/core/MVC/View.h"

namespace Ostrel::Core::MVC {

Model<>* BaseApplication<>::model() {
    // A search that finds nothing is not remembered: the next call looks again, on this object and
    // below it. The view and the controller work the same way.
    if (!m_model) m_model = Assert(m_model);
    return m_model.get();
}

View<>* BaseApplication<>::view() {
    if (!m_view) m_view = Assert(m_view);
    return m_view.get();
}

Controller<>* BaseApplication<>::controller() {
    if (!m_controller) m_controller = Assert(m_controller);
    return m_controller.get();
}

std::vector<std::string> BaseApplication<>::args() const { return __args.value_or(std::vector<std::string>{}); }

int BaseApplication<>::levelId() const {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->buildIndex() : -1;
}

std::string BaseApplication<>::levelName() const {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name() : std::string();
}

void BaseApplication<>::Notify(std::string_view name, engine::Object* target, const NotificationData& data) {
    // Written only when `verbose` is 6 or more.
    Log(std::string(name) + " [" + Describe(target) + "]", 6);
    // Handle the target too: a controller may destroy it during delivery.
    engine::Ref<engine::Object> sender(target);
    TraverseFrom(transform(), [&](engine::Transform* node) {
        // Controllers added to this object during delivery first hear the next notification.
        for (Controller<>* controller : node->gameObject()->GetComponents<Controller<>>()) {
            engine::Ref<Controller<>> alive(controller);
            if (alive) alive->OnNotification(name, sender.get(), data);
        }
        // OnNotification returns nothing, so a controller cannot consume a notification; the walk
        // goes on to the children.
        return true;
    });
}

void BaseApplication<>::Notify(float delay, std::string_view name, engine::Object* target, NotificationData data) {
    StartCoroutine(NotifyLater(delay, std::string(name), engine::Ref<engine::Object>(target), std::move(data)));
}

// The parameters are values because the coroutine resumes after the caller has returned, when a
// reference or string_view could dangle. If the target is destroyed during the wait, the
// notification still goes out, with a null target.
engine::Routine BaseApplication<>::NotifyLater(float delay, std::string name, engine::Ref<engine::Object> target,
                                               NotificationData data) {
    co_await engine::WaitForSecondsRealtime{delay};
    Notify(name, target.get(), data);
}

void BaseApplication<>::SceneLoad(const std::string& name, bool async, std::vector<std::string> args) {
    Load(name, async, std::move(args), engine::LoadSceneMode::Single, "scene.load.progress");
}

void BaseApplication<>::SceneAdd(const std::string& name, bool async, std::vector<std::string> args) {
    Load(name, async, std::move(args), engine::LoadSceneMode::Additive, "scene.add.progress");
}

void BaseApplication<>::Load(const std::string& name, bool async, std::vector<std::string> args,
                             engine::LoadSceneMode mode, const char* progressNotification) {
    if (!async) {
        // Stored before the load is requested, so code that the load runs already sees the new
        // list.
        __args = std::move(args);
        engine::SceneManager::LoadScene(name, mode);
        return;
    }
    StartCoroutine(LoadInBackground(name, std::move(args), mode, progressNotification));
}

engine::Routine BaseApplication<>::LoadInBackground(std::string name, std::vector<std::string> args,
                                                    engine::LoadSceneMode mode, std::string progressNotification) {
    std::shared_ptr<engine::AsyncOperation> operation = engine::SceneManager::LoadSceneAsync(name, mode);
    // Both lists must grow and shrink together, since Update pairs them by index. An entry of the
    // second reads like "Level1~scene.load.progress".
    __async_loads.push_back({operation, false});
    __async_args.push_back(name + kProgressSeparator + progressNotification);
    while (!operation->isDone()) co_await engine::NextFrame{};
    __args = std::move(args);
}

void BaseApplication<>::Start() {
    __async_loads.clear();
    __async_args.clear();
    m_sceneLoadedListener = engine::SceneManager::sceneLoaded.Add(
        this, [this](engine::Scene* scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
    m_subscribed = true;
    // The flag is static, so only the first application of the run announces "scene.load" from
    // here, ahead of its "scene.start".
    if (m_first_scene) {
        m_first_scene = false;
        Notify("scene.load", this, ActiveSceneData());
    }
    Notify("scene.start", this, ActiveSceneData());
}

void BaseApplication<>::OnSceneLoaded(engine::Scene*, engine::LoadSceneMode) {
    Notify("scene.load", this, ActiveSceneData());
}

NotificationData BaseApplication<>::ActiveSceneData() const {
    // Item 0 is the name, item 1 the build index. Receivers must ask for the exact type, as
    // any_cast does not convert numbers.
    return MakeData(levelName(), static_cast<int32_t>(levelId()));
}

void BaseApplication<>::Update() {
    for (size_t i = 0; i < __async_loads.size();) {
        // An entry is removed one Update after it was marked. With progress 0.4 and then 1.0, both
        // values are sent, and the following Update erases the entry silently. The index stays put
        // after an erase because the next entry has moved into its place.
        if (__async_loads[i].finished) {
            __async_loads.erase(__async_loads.begin() + static_cast<long>(i));
            __async_args.erase(__async_args.begin() + static_cast<long>(i));
            continue;
        }
        // A scene name that holds the separator splits at its first one.
        const std::string& entry = __async_args[i];
        const size_t separator = entry.find(kProgressSeparator);
        // Copies are taken because a controller may start another load during Notify, which can
        // reallocate the list and leave `entry` dangling.
        const std::string sceneName = entry.substr(0, separator);
        const std::string notification = separator == std::string::npos ? std::string() : entry.substr(separator + 1);
        const float progress = __async_loads[i].operation->progress();
        if (!notification.empty()) Notify(notification, this, MakeData(sceneName, progress));
        if (progress >= 1.0f) __async_loads[i].finished = true;
        ++i;
    }
}

void BaseApplication<>::OnDestroy() {
    // An application destroyed before its Start ran has no listener to remove.
    if (m_subscribed) engine::SceneManager::sceneLoaded.Remove(m_sceneLoadedListener);
}

}  // namespace Ostrel::Core::MVC
