/*
 * Awake reads the stored acceptance once and either leaves the window open for an answer or goes
 * through LoadNextScene, the same operation that scene wiring can call.
 */
#include "sdk/privacy/ConsentLoader.h"

#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/privacy/Prefs.h"

#include <charconv>

namespace Ostrel::Core::Privacy {

void ConsentLoader::Reflect(engine::TypeBuilder<ConsentLoader>& t) {
    t.Field("sceneToLoad", &ConsentLoader::sceneToLoad);
    t.Field("consentUI", &ConsentLoader::consentUI);
    t.Operation("LoadNextScene", &ConsentLoader::LoadNextScene);
}

void ConsentLoader::Awake() {
    bool accepted = engine::PlayerPrefs::GetInt(Prefs::kTermsAcceptedKey, 0) == 1;
    if (consentUI) consentUI->SetActive(!accepted);
    if (accepted) LoadNextScene();
}

void ConsentLoader::LoadNextScene() {
    int index = 0;
    const char* end = sceneToLoad.data() + sceneToLoad.size();
    auto [ptr, ec] = std::from_chars(sceneToLoad.data(), end, index);
    // Only text that parses to its very end is an index: "12" loads index 12, while "2b" leaves
    // ptr short of end and loads by name.
    if (!sceneToLoad.empty() && ec == std::errc() && ptr == end) engine::SceneManager::LoadScene(index);
    else engine::SceneManager::LoadScene(sceneToLoad);
}

}  // namespace Ostrel::Core::Privacy
