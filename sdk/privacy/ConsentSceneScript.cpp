/*
 * Awake runs the migration and binds the buttons; Start then reads the shown flag and either
 * leaves for the next scene or fills and opens the window. The migration has to come before that
 * read, since it may set the very flag Start tests. Accepting stores the answer and leaves through
 * the same LoadNextScene, where m_leaving lets one load through per component.
 */
#include "sdk/privacy/ConsentSceneScript.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/app/AppServices.h"
#include "sdk/privacy/Prefs.h"

namespace Ostrel::Core::Privacy {

void ConsentSceneScript::Reflect(engine::TypeBuilder<ConsentSceneScript>& t) {
    t.Field("sceneToLoad", &ConsentSceneScript::sceneToLoad);
    t.Field("consentWindow", &ConsentSceneScript::consentWindow);
    t.Field("consentInfoLabel", &ConsentSceneScript::consentInfoLabel);
    t.Field("consentTextHolder", &ConsentSceneScript::consentTextHolder);
    t.Field("privacyPolicyUrl", &ConsentSceneScript::privacyPolicyUrl);
    t.Field("acceptButton", &ConsentSceneScript::acceptButton);
    t.Field("learnMoreButton", &ConsentSceneScript::learnMoreButton);
    t.Operation("AcceptLoadNextScene", &ConsentSceneScript::AcceptLoadNextScene);
    t.Operation("LearnMore", &ConsentSceneScript::LearnMore);
}

// The marker is set before the old flag is read, so an installation without an acceptance is
// marked too, and its consent keys are left untouched.
void ConsentSceneScript::MigrateOlderConsent() {
    if (Prefs::Changes_26_02_2021_Implemented()) return;
    Prefs::SetChanges_26_02_2021_Implemented(true);
    if (engine::PlayerPrefs::GetInt(Prefs::kTermsAcceptedKey, 0) == 1) {
        Prefs::SetIsConsentSceneShowed(true);
        Prefs::SetUserPrivacyConsentStatus(UserPrivacyConsentStatus::AUTHORIZED);
    }
}

std::string ConsentSceneScript::FormatConsentText(const std::string& format, const std::string& productName) {
    std::string text = format;
    // The search resumes behind the inserted name, so a product name that itself contains {0} is
    // not expanded again and the loop ends. With "play {0}" and "Abc", the match at 5 gives "play
    // Abc" and the search goes on from 8.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + productName.size()))
        text.replace(at, 3, productName);
    return text;
}

std::string ConsentSceneScript::GetConsentText() const {
    return FormatConsentText(consentTextHolder, platform::App::productName());
}

void ConsentSceneScript::Awake() {
    MigrateOlderConsent();
    if (acceptButton) acceptButton->onClick.AddListener(this, &ConsentSceneScript::AcceptLoadNextScene);
    if (learnMoreButton) learnMoreButton->onClick.AddListener(this, &ConsentSceneScript::LearnMore);
}

void ConsentSceneScript::Start() {
    if (Prefs::IsConsentSceneShowed()) {
        LoadNextScene();
        return;
    }
    // A missing label or window is logged and does not stop the other step, so the window still
    // opens without its text.
    if (consentInfoLabel) consentInfoLabel->text = GetConsentText();
    else engine::Debug::LogError("[Privacy] the consent screen has no label for its text");
    if (consentWindow) consentWindow->SetActive(true);
    else engine::Debug::LogError("[Privacy] the consent screen has no window to show");
}

void ConsentSceneScript::AcceptLoadNextScene() {
    Prefs::SetIsConsentSceneShowed(true);
    Prefs::SetUserPrivacyConsentStatus(UserPrivacyConsentStatus::AUTHORIZED);
    // The answer must outlive a crash of the next scene's start-up.
    engine::PlayerPrefs::Save();
    LoadNextScene();
}

void ConsentSceneScript::LearnMore() { platform::App::OpenURL(privacyPolicyUrl); }

void ConsentSceneScript::LoadNextScene() {
    if (m_leaving) return;  // a second tap while the load is pending
    m_leaving = true;
    engine::SceneManager::LoadScene(sceneToLoad);
}

}  // namespace Ostrel::Core::Privacy
