/*
 * Checks the desktop application services: identity and screen values, which addresses may be
 * opened, and the focus, pause and quit notices. Focus and pause events are shared by the whole
 * process, while quitting belongs to one instance, so the last test resets the shared ones first
 * and removes its handlers at the end. Headless mode lets OpenURL be tested through the log and a
 * list of opened addresses.
 */
#include "platform/app/AppServices.h"

#include "engine/core/Debug.h"
#include "engine/input/ApplicationEvents.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(AppServices, IdentityAndMachine) {
    DesktopAppServices app;
    EXPECT_EQ(app.productName(), "Saltmarrow");
    EXPECT_EQ(app.platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_GT(app.systemMemorySize(), 64);
    EXPECT_TRUE(app.SupportsTextureFormat(4));    // RGBA32
    EXPECT_FALSE(app.SupportsTextureFormat(30));  // PVRTC: phones only

    EXPECT_EQ(app.screenWidth(), 1280);
    EXPECT_EQ(app.screenHeight(), 720);
    app.SetScreen(1920, 1080, 141.0f);
    app.SetScreen(-1, 0, -3.0f);  // nonsense from a broken window is ignored
    EXPECT_EQ(app.screenWidth(), 1920);
    EXPECT_EQ(app.screenHeight(), 1080);
    EXPECT_FLOAT_EQ(app.dpi(), 141.0f);
}

// The scheme is matched without regard to case, and plain http is refused. So are spaces, line
// breaks, a user name before the host and a missing host.
TEST(AppServices, OnlyWebAndStorePagesMayBeOpened) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://ostrel.games/policy/", true},
        {"HTTPS://ostrel.games/policy/", true},
        {"market://details?id=game.two&referrer=utm_source%3Dgame.one", true},
        {"http://ostrel.games/policy/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://ostrel.games/a b", false},
        {"https://ostrel.games/\n--help", false},
        {"https://user@evil.example/", false},
        {"https:///nohost", false},
        {"https:", false},
        {"", false},
        {"--version", false},
        {"ostrel.games/policy/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // CheckOpenableUrl returns the reason for a refusal, so an empty string means allowed.
        EXPECT_EQ(CheckOpenableUrl(c.url).empty(), c.allowed) << CheckOpenableUrl(c.url);
    }
}

TEST(AppServices, HeadlessOpenIsLoggedAndRemembered) {
    engine::LogCapture capture;
    DesktopAppServices app;
    app.SetHeadless(true);
    EXPECT_TRUE(app.OpenURL("https://ostrel.games/policy/"));
    EXPECT_FALSE(app.OpenURL("file:///etc/passwd"));
    // The refused address is logged as an error but not added to the list.
    ASSERT_EQ(app.openedUrls().size(), 1u);
    EXPECT_EQ(app.openedUrls()[0], "https://ostrel.games/policy/");
    EXPECT_TRUE(capture.Contains("https://ostrel.games/policy/"));
    EXPECT_TRUE(capture.Contains("not allowed", engine::LogLevel::Error));
}

TEST(AppServices, FocusPauseAndQuitNotifyOncePerChange) {
    engine::ApplicationEvents::Reset();
    DesktopAppServices app;
    std::vector<std::string> seen;
    auto focusId = AppServices::focusChanged().Add([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    auto pauseId = AppServices::pauseChanged().Add([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    app.quitting.Add([&] { seen.push_back("quit"); });
    app.SetFocus(true);  // already focused: no news
    app.SetFocus(false);
    app.SetPaused(true);
    app.SetPaused(true);
    app.SetPaused(false);
    app.SetFocus(true);
    app.Quit();
    // A second Quit sends no second notice, as the single "quit" below shows.
    app.Quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_TRUE(app.hasFocus());
    EXPECT_FALSE(app.isPaused());
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
    // These handlers hold a reference to the local list; left registered, they would write to it
    // after the test has ended.
    AppServices::focusChanged().Remove(focusId);
    AppServices::pauseChanged().Remove(pauseId);
}
