/*
 * Fills the label each time the component is enabled and records acceptance under the key that
 * ConsentLoader::Awake reads, borrowing its text formatting from ConsentSceneScript.
 */
#include "sdk/privacy/ConsentScene.h"

#include "engine/storage/PlayerPrefs.h"
#include "platform/app/AppServices.h"
#include "sdk/privacy/ConsentSceneScript.h"
#include "sdk/privacy/Prefs.h"

namespace Ostrel::Core::Privacy {

void ConsentScene::Reflect(engine::TypeBuilder<ConsentScene>& t) {
    t.Field("consentInfoLabel", &ConsentScene::consentInfoLabel);
    t.Operation("Accept", &ConsentScene::Accept);
    t.Operation("ReadMore", &ConsentScene::ReadMore);
}

std::string ConsentScene::GetConsentText() const {
    return ConsentSceneScript::FormatConsentText(kConsentText, platform::App::productName());
}

void ConsentScene::OnEnable() {
    if (consentInfoLabel) consentInfoLabel->text = GetConsentText();
}

// Writes the older flag alone; the newer keys can take it over only through
// ConsentSceneScript::MigrateOlderConsent, if that has not yet run.
void ConsentScene::Accept() {
    engine::PlayerPrefs::SetInt(Prefs::kTermsAcceptedKey, 1);
    engine::PlayerPrefs::Save();
}

void ConsentScene::ReadMore() { platform::App::OpenURL(kPrivacyPolicyUrl); }

}  // namespace Ostrel::Core::Privacy
