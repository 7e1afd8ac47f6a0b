/*
 * Keeps one process-wide record of the current scene change and turns further requests away until
 * it is done. A faded change goes from fading to either a background operation or a plain load,
 * while LoadNow starts at the plain load. IsRunning reads those phases from the record, and both
 * ways in ask it through Refuse before they overwrite anything.
 */
#include "game/scenes/SceneTransition.h"

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"

#include <memory>

namespace saltmarrow {

namespace {
struct InFlight {
    bool fading = false;
    std::shared_ptr<engine::AsyncOperation> load;
    // Works as a flag: -1 means no plain load was recorded, and 0 makes IsRunning ask the scene
    // manager for pending loads.
    int immediateFrame = -1;  // a plain load is pending until the end of this frame
    std::string scene;
};
InFlight& Flight() {
    static InFlight f;
    return f;
}

bool Refuse(const std::string& scene) {
    if (!SceneTransition::IsRunning()) return false;
    engine::Debug::LogWarning("Scene change to '", scene, "' ignored: the change to '", Flight().scene,
                              "' is still under way");
    return true;
}
}  // namespace

bool SceneTransition::IsRunning() {
    InFlight& f = Flight();
    if (f.fading) return true;
    if (f.load && !f.load->isDone()) return true;
    return f.immediateFrame >= 0 && engine::SceneManager::HasPendingLoads();
}

bool SceneTransition::SceneExists(const std::string& scene, const char* who) {
    if (!scene.empty() && engine::SceneManager::HasSource(scene)) return true;
    engine::Debug::LogError(who, ": there is no scene '", scene, "' in the build; staying in the current scene");
    return false;
}

void SceneTransition::Reset() { Flight() = InFlight{}; }

// The name is taken by value because the coroutine still needs it after the fade, when the
// caller's string may be gone. The checks run here too, since callers can await this routine
// without going through FadeAndLoad.
engine::Routine SceneTransition::FadeAndLoadRoutine(std::string scene, kit::FadeType look, bool background) {
    if (Refuse(scene) || !SceneExists(scene, "Scene change")) co_return;
    InFlight& f = Flight();
    // Drops the finished operation of an earlier change.
    f = InFlight{};
    f.fading = true;
    f.scene = scene;
    // The flag must drop even when the owner goes away mid-fade.
    struct Clear {
        ~Clear() { Flight().fading = false; }
    } clear;
    co_await kit::ScreenFader::FadeSceneOut(look);
    // The load is recorded before the routine ends. Clear then drops the fading flag, and
    // IsRunning must already find the next phase.
    if (background) {
        Flight().load = engine::SceneManager::LoadSceneAsync(scene);
    } else {
        engine::SceneManager::LoadScene(scene);
        Flight().immediateFrame = 0;
    }
}

bool SceneTransition::FadeAndLoad(engine::Component* owner, const std::string& scene, kit::FadeType look,
                                  bool background) {
    if (Refuse(scene) || !SceneExists(scene, "Scene change")) return false;
    owner->StartCoroutine(FadeAndLoadRoutine(scene, look, background));
    return true;
}

bool SceneTransition::LoadNow(const std::string& scene) {
    if (Refuse(scene) || !SceneExists(scene, "Scene change")) return false;
    InFlight& f = Flight();
    f = InFlight{};
    f.scene = scene;
    f.immediateFrame = 0;
    engine::SceneManager::LoadScene(scene);
    return true;
}

}  // namespace saltmarrow
