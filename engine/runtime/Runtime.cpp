#include "engine/runtime/Runtime.h"

#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/SceneFile.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"

#include <vector>

namespace engine {

namespace {
struct RuntimeState {
    bool started = false;
    RuntimeOptions options;
    std::vector<std::pair<std::string, std::function<void()>>> hooks;
    bool quit = false;
    int exitCode = 0;
};
RuntimeState& S() {
    static RuntimeState s;
    return s;
}

// The transform is reflected through its accessors, so scene files, prefabs and
// the automation interface can read and place it like any component.
struct TransformFields {
    static void Reflect(TypeBuilder<Transform>& t) {
        t.Property<Vector3>("localPosition", [](const Transform& x) { return x.localPosition(); },
                            [](Transform& x, const Vector3& v) { x.SetLocalPosition(v); });
        t.Property<Quaternion>("localRotation", [](const Transform& x) { return x.localRotation(); },
                               [](Transform& x, const Quaternion& q) { x.SetLocalRotation(q); });
        t.Property<Vector3>("localScale", [](const Transform& x) { return x.localScale(); },
                            [](Transform& x, const Vector3& v) { x.SetLocalScale(v); });
        t.Property<Vector3>("position", [](const Transform& x) { return x.position(); },
                            [](Transform& x, const Vector3& v) { x.SetPosition(v); });
        t.Property<Vector3>("eulerAngles", [](const Transform& x) { return x.eulerAngles(); },
                            [](Transform& x, const Vector3& v) { x.SetEulerAngles(v); });
    }
};

void RegisterCoreTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeInfo info;
    info.name = "Transform";
    info.type = typeid(Transform);
    info.isComponent = true;  // never made on its own: every object has one
    TypeBuilder<Transform> builder(info);
    TransformFields::Reflect(builder);
    TypeRegistry::Instance().RegisterInfo(std::move(info));
}
}  // namespace

bool Runtime::started() { return S().started; }
const RuntimeOptions& Runtime::options() { return S().options; }

void Runtime::RegisterEngineTypes() {
    RegisterCoreTypes();
    RegisterInputTypes(TypeRegistry::Instance());
}

bool Runtime::Start(const RuntimeOptions& options) {
    RuntimeState& s = S();
    if (s.started) return true;
    s.options = options;
    if (!options.dataDir.empty()) DataFolder::SetDataDir(options.dataDir);
    if (!options.assetsDir.empty()) {
        AssetDatabase::SetRoot(options.assetsDir);
        Resources::SetAssetsRoot(options.assetsDir);
    } else {
        Resources::SetFallbackAssetsRoot(AssetDatabase::root());
    }
    ProjectSettings::Load(AssetDatabase::root() + "/ProjectSettings.json");
    SceneManager::SetBuildList(ProjectSettings::buildScenes());
    Time::SetFixedDeltaTime(ProjectSettings::fixedTimestep());
    Time::SetClockMode(options.headless ? Time::ClockMode::Virtual : Time::ClockMode::Real, options.frameTime);
    SceneFile::InstallSceneLoader();
    RegisterEngineTypes();
    InputSystem::Install(nullptr, true);
    Input::SetMouseActsAsTouch(options.touch);
    s.started = true;
    for (auto& [name, hook] : s.hooks) {
        try {
            hook();
        } catch (const std::exception& e) {
            Debug::LogError("Start-up hook '", name, "' failed: ", e.what());
        }
    }
    return true;
}

void Runtime::Shutdown() {
    RuntimeState& s = S();
    if (!s.started) return;
    PlayerPrefs::Close();
    InputSystem::Uninstall();
    s.started = false;
}

void Runtime::AddStartupHook(std::string name, std::function<void()> hook) {
    RuntimeState& s = S();
    if (s.started) {
        hook();
        return;
    }
    s.hooks.emplace_back(std::move(name), std::move(hook));
}

void Runtime::Quit(int exitCode) {
    S().quit = true;
    S().exitCode = exitCode;
}
bool Runtime::quitRequested() { return S().quit; }
int Runtime::exitCode() { return S().exitCode; }

}  // namespace engine
