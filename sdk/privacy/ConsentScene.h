#pragma once
// The text and buttons of the older consent screen.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <string>

namespace Ostrel::Core::Privacy {

class ConsentScene : public engine::Component {
public:
    static constexpr const char* kConsentText =
        "Your agreement to Terms of Service and our Privacy Policy is required to play {0}";
    static constexpr const char* kPrivacyPolicyUrl = "https://ostrel.example/policy/";

    engine::Ref<engine::ui::Text> consentInfoLabel;

    void OnEnable() override;
    /// "TermsAccepted" = 1, saved at once. The scene wiring then loads the next scene.
    void Accept();
    void ReadMore();
    std::string GetConsentText() const;

    static void Reflect(engine::TypeBuilder<ConsentScene>& t);
};

}  // namespace Ostrel::Core::Privacy
