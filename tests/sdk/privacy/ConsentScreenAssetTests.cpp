// The shipped consent screen prefab, tapped like a player would.
#include "PrivacyTestSupport.h"

#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/UiSystems.h"
#include "sdk/privacy/ConsentSceneScript.h"
#include "sdk/privacy/Prefs.h"
#include "sdk/privacy/PrivacyTypes.h"

using namespace Ostrel::Core::Privacy;

namespace {
// The function-local static runs its initialiser on the first call in the process, so repeated
// calls register nothing twice. It has to come before the prefab load, which needs the UI and
// privacy component types to be known.
void RegisterTypesOnce() {
    static bool done = [] {
        engine::RegisterUiTypes(engine::TypeRegistry::Instance());
        RegisterPrivacyTypes(engine::TypeRegistry::Instance());
        return true;
    }();
    (void)done;
}
}  // namespace

TEST_F(PrivacyTest, ShippedConsentScreenAcceptsThroughItsButtons) {
    RegisterTypesOnce();
    // Declared outside the builder because ASSERT_NE inside the lambda returns from the lambda
    // alone. If the prefab is missing, this stays empty and the ASSERT_TRUE below ends the test.
    engine::Ref<ConsentSceneScript> script;
    EnterConsentScene([&](engine::Scene&) {
        engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab("Resources/Prefabs/Consent/ConsentScreen");
        ASSERT_NE(prefab, nullptr);
        engine::GameObject* screen = engine::Instantiate(prefab);
        script = screen->GetComponent<ConsentSceneScript>();
    });
    ASSERT_TRUE(script);
    ASSERT_TRUE(script->consentWindow && script->consentInfoLabel && script->acceptButton && script->learnMoreButton);
    EXPECT_TRUE(script->consentWindow->activeInHierarchy());
    EXPECT_NE(script->consentInfoLabel->text.find("required to play Saltmarrow"), std::string::npos);

    auto* pointer = engine::ui::PointerEventSystem::current();
    ASSERT_NE(pointer, nullptr);
    // The click goes through the pointer system instead of calling LearnMore directly, so the
    // prefab's button wiring is tested too. Opening the policy must leave the player on the
    // consent scene.
    EXPECT_TRUE(pointer->Click(script->learnMoreButton->gameObject()));
    EXPECT_EQ(appServices->openedUrls().size(), 1u);
    EXPECT_EQ(ActiveScene(), "Consent");

    EXPECT_TRUE(pointer->Click(script->acceptButton->gameObject()));
    // The tap requests the next scene, and this frame lets the switch happen before the name is
    // checked.
    engine::FrameLoop::Tick();
    EXPECT_EQ(ActiveScene(), "Next");
    EXPECT_TRUE(Prefs::IsConsentSceneShowed());
    EXPECT_TRUE(Prefs::CanTrackUser());
}
