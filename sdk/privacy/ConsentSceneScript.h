#pragma once
// The consent screen of the first scene. Once the player has accepted the
// terms and the privacy policy it never shows again: the next scene loads at once.
// At creation it also carries an acceptance of the older screen over (once per
// installation), so players who accepted before are not asked again.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

namespace Ostrel::Core::Privacy {

class ConsentSceneScript : public engine::Component {
public:
    static constexpr const char* kDefaultConsentText =
        "Your agreement to Terms of Service and our Privacy Policy is required to play {0}";
    static constexpr const char* kDefaultPrivacyPolicyUrl = "https://ostrel.example/policy/";

    int sceneToLoad = 1;  // build index
    engine::Ref<engine::GameObject> consentWindow;
    engine::Ref<engine::ui::Text> consentInfoLabel;
    std::string consentTextHolder = kDefaultConsentText;
    std::string privacyPolicyUrl = kDefaultPrivacyPolicyUrl;
    // The screen's buttons, bound here since button listeners are not stored in files.
    engine::Ref<engine::ui::Button> acceptButton;
    engine::Ref<engine::ui::Button> learnMoreButton;

    void Awake() override;
    void Start() override;

    /// The accept button.
    void AcceptLoadNextScene();
    /// The policy link.
    void LearnMore();
    /// The consent text with the product name in place of {0}.
    std::string GetConsentText() const;

    /// Counts an acceptance of the older screen as authorised; runs once per installation.
    static void MigrateOlderConsent();
    /// Every "{0}" of `format` replaced by `productName`; other braces stay as they are.
    static std::string FormatConsentText(const std::string& format, const std::string& productName);

    static void Reflect(engine::TypeBuilder<ConsentSceneScript>& t);

private:
    void LoadNextScene();
    bool m_leaving = false;
};

}  // namespace Ostrel::Core::Privacy
