// The consent screens: first start, later starts, the migration of the older
// flag, the policy link and what the stored status allows.
#include "PrivacyTestSupport.h"

#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "sdk/privacy/ConsentLoader.h"
#include "sdk/privacy/ConsentScene.h"
#include "sdk/privacy/ConsentSceneScript.h"
#include "sdk/privacy/Prefs.h"

using namespace Ostrel::Core::Privacy;
using engine::PlayerPrefs;

namespace {
// Filled in by the scene builder so that a test can reach the objects once the scene has been
// built.
struct ConsentSceneParts {
    engine::Ref<ConsentSceneScript> script;
    engine::Ref<engine::GameObject> window;
    engine::Ref<engine::ui::Text> label;
};

// The returned builder keeps a reference to parts and stays registered for "Consent" until it is
// replaced or the runtime is reset, so parts must outlive any load of that scene.
std::function<void(engine::Scene&)> SdkConsentScene(ConsentSceneParts& parts) {
    return [&parts](engine::Scene&) {
        engine::GameObject* window = engine::ui::CreateUiObject("ConsentWindow");
        // The window starts hidden, so finding it active later proves that the script showed it.
        window->SetActive(false);
        auto* label = engine::ui::CreateUiObject("Info", window->transform())->AddComponent<engine::ui::Text>();
        auto* script = engine::GameObject::Create("Consent")->AddComponent<ConsentSceneScript>();
        // The references are assigned here, during the build, so they are in place before
        // EnterConsentScene runs its frame.
        script->consentWindow = window;
        script->consentInfoLabel = label;
        parts = {script, window, label};
    };
}
}  // namespace

// Covers a whole first start and the one after it. Acceptance must write both the shown flag and
// the status, because the second start has nothing but the stored values to go by.
TEST_F(PrivacyTest, FirstStartShowsTheTextThenAcceptingMovesOn) {
    ConsentSceneParts parts;
    EnterConsentScene(SdkConsentScene(parts));
    ASSERT_TRUE(parts.window);
    EXPECT_TRUE(parts.window->activeSelf());
    EXPECT_EQ(parts.label->text,
              "Your agreement to Terms of Service and our Privacy Policy is required to play Saltmarrow");
    EXPECT_EQ(ActiveScene(), "Consent");

    parts.script->AcceptLoadNextScene();
    // Both calls come before a frame has run, so the second arrives while the consent scene is
    // still active. It must not disturb the pending load or the stored values.
    parts.script->AcceptLoadNextScene();  // a second tap before the load
    engine::FrameLoop::Tick();
    EXPECT_EQ(ActiveScene(), "Next");
    EXPECT_EQ(PlayerPrefs::GetInt("IsConsentSceneShowed"), 1);
    // 3 is the stored form of AUTHORIZED, as the table in OnlyAuthorisedMayBeTracked shows.
    EXPECT_EQ(PlayerPrefs::GetInt("UserPrivacyConsentStatusKey"), 3);

    // The next start passes straight through without showing anything.
    Restart();
    ConsentSceneParts again;
    EnterConsentScene(SdkConsentScene(again));
    engine::FrameLoop::Tick();
    EXPECT_EQ(ActiveScene(), "Next");
}

// An install that holds just the older TermsAccepted flag must end up AUTHORIZED without a tap.
// Entering the scene runs the migration, and the player is then passed on to "Next".
TEST_F(PrivacyTest, OlderAcceptanceIsMigratedOnceAndPassesThrough) {
    PlayerPrefs::SetInt("TermsAccepted", 1);
    ConsentSceneParts parts;
    EnterConsentScene(SdkConsentScene(parts));
    engine::FrameLoop::Tick();
    EXPECT_EQ(ActiveScene(), "Next");
    EXPECT_EQ(Prefs::UserPrivacyConsentStatus(), UserPrivacyConsentStatus::AUTHORIZED);
    EXPECT_TRUE(Prefs::Changes_26_02_2021_Implemented());

    // Clearing the older flag later changes nothing: the migration does not run again.
    PlayerPrefs::DeleteKey("TermsAccepted");
    // The restart closes the store but keeps its files, so the migration marker and the migrated
    // status are read back from disk. The status therefore no longer depends on the deleted flag.
    Restart();
    ConsentSceneParts again;
    EnterConsentScene(SdkConsentScene(again));
    engine::FrameLoop::Tick();
    EXPECT_EQ(ActiveScene(), "Next");
    EXPECT_EQ(Prefs::UserPrivacyConsentStatus(), UserPrivacyConsentStatus::AUTHORIZED);
}

// Calls the migration directly, without a scene. The first call finds no older flag but still sets
// the marker, so the second call ignores the flag that has appeared since and the status stays
// NOT_DETERMINED.
TEST_F(PrivacyTest, MigrationIsMarkedEvenWithoutAnOlderAcceptance) {
    ConsentSceneScript::MigrateOlderConsent();
    EXPECT_TRUE(Prefs::Changes_26_02_2021_Implemented());
    PlayerPrefs::SetInt("TermsAccepted", 1);  // too late: the install has migrated
    ConsentSceneScript::MigrateOlderConsent();
    EXPECT_FALSE(Prefs::IsConsentSceneShowed());
    EXPECT_EQ(Prefs::UserPrivacyConsentStatus(), UserPrivacyConsentStatus::NOT_DETERMINED);
}

// Writes raw integers under the status key, bypassing Prefs, to check how stored values are read.
// Numbers outside 0 to 3, such as 7 and -1, read as NOT_DETERMINED and so do not allow tracking.
TEST_F(PrivacyTest, OnlyAuthorisedMayBeTracked) {
    struct Case {
        int stored;
        bool canTrack;
        UserPrivacyConsentStatus reads;
    };
    const Case cases[] = {
        {0, false, UserPrivacyConsentStatus::NOT_DETERMINED},
        {1, false, UserPrivacyConsentStatus::RESTRICTED},
        {2, false, UserPrivacyConsentStatus::DENIED},
        {3, true, UserPrivacyConsentStatus::AUTHORIZED},
        {7, false, UserPrivacyConsentStatus::NOT_DETERMINED},   // damaged value
        {-1, false, UserPrivacyConsentStatus::NOT_DETERMINED},
    };
    for (const Case& c : cases) {
        // Adds the stored number to failure messages, since the cases share the same expectation
        // lines.
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt("UserPrivacyConsentStatusKey", c.stored);
        EXPECT_EQ(Prefs::CanTrackUser(), c.canTrack);
        EXPECT_EQ(Prefs::UserPrivacyConsentStatus(), c.reads);
    }
    PlayerPrefs::DeleteKey("UserPrivacyConsentStatusKey");
    EXPECT_FALSE(Prefs::CanTrackUser()) << "nothing stored: not determined";
}

// Links are recorded by the headless app services, so the test can count them and inspect their
// text without opening a browser.
TEST_F(PrivacyTest, PolicyLinkOpensThroughAppServices) {
    ConsentSceneParts parts;
    EnterConsentScene(SdkConsentScene(parts));
    parts.script->LearnMore();
    ASSERT_EQ(appServices->openedUrls().size(), 1u);
    EXPECT_EQ(appServices->openedUrls()[0].substr(0, 8), "https://");
    EXPECT_NE(appServices->openedUrls()[0].find("/policy/"), std::string::npos);

    // The URL is a public field that scene data can set, so LearnMore has to check its scheme at
    // the time of the call. The count stays at 1, left by the first, accepted link.
    parts.script->privacyPolicyUrl = "file:///etc/passwd";  // a broken scene file
    parts.script->LearnMore();
    EXPECT_EQ(appServices->openedUrls().size(), 1u) << "only web pages are opened";
}

// The placeholder {0} is replaced wherever it occurs, so the two in the first case both become the
// name.
TEST_F(PrivacyTest, ConsentTextFormatting) {
    EXPECT_EQ(ConsentSceneScript::FormatConsentText("play {0} now, {0}!", "Saltmarrow"),
              "play Saltmarrow now, Saltmarrow!");
    // Other braces are ordinary text: {1} and an unclosed brace come through unchanged and raise
    // no error.
    EXPECT_EQ(ConsentSceneScript::FormatConsentText("odd {1} {", "X"), "odd {1} {");
    EXPECT_EQ(ConsentSceneScript::FormatConsentText("{0}", "{0}"), "{0}") << "a name with braces is not expanded again";
}

// Covers the older pair of components: ConsentScene fills in the text and stores the acceptance,
// while ConsentLoader decides whether to show the UI or move on.
TEST_F(PrivacyTest, OlderScreenShowsUntilAcceptedThenPassesThrough) {
    engine::Ref<engine::GameObject> ui;
    engine::Ref<ConsentScene> screen;
    // The same builder serves both starts. It captures ui and screen by reference, so the second
    // build replaces the references to objects from before the restart.
    auto build = [&](engine::Scene&) {
        engine::GameObject* consentUi = engine::ui::CreateUiObject("ConsentUI");
        auto* label = engine::ui::CreateUiObject("Info", consentUi->transform())->AddComponent<engine::ui::Text>();
        screen = consentUi->AddComponent<ConsentScene>();
        screen->consentInfoLabel = label;
        // Called by hand after the label is assigned, so that the text is written with a label in
        // place.
        screen->OnEnable();
        auto* loader = engine::GameObject::Create("Loader")->AddComponent<ConsentLoader>();
        loader->consentUI = consentUi;
        ui = consentUi;
    };
    EnterConsentScene(build);
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_EQ(screen->consentInfoLabel->text,
              "Your agreement to Terms of Service and our Privacy Policy is required to play Saltmarrow");
    screen->Accept();
    EXPECT_EQ(PlayerPrefs::GetInt("TermsAccepted"), 1);

    Restart();
    EnterConsentScene(build);
    engine::FrameLoop::Tick();
    // This loader's sceneToLoad was left at its default. In the build list {"Consent", "Next"},
    // index 0 is the consent scene and index 1 is "Next".
    EXPECT_EQ(ActiveScene(), "Next") << "\"1\" is the build index of Next";
}

// Here sceneToLoad holds a name instead of an index. LoadNextScene is called while the consent
// scene is still being built, so the load has to wait for a later frame.
TEST_F(PrivacyTest, OlderLoaderTakesASceneName) {
    PlayerPrefs::SetInt("TermsAccepted", 1);
    EnterConsentScene([](engine::Scene&) {
        auto* loader = engine::GameObject::Create("Loader")->AddComponent<ConsentLoader>();
        loader->sceneToLoad = "Next";
        loader->LoadNextScene();
    });
    engine::FrameLoop::Tick();
    EXPECT_EQ(ActiveScene(), "Next");
}
