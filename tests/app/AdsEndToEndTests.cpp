// The ads manager and the simulated ads in the running game.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using nlohmann::json;

namespace {

json CallAds(GameProcess& game, const std::string& operation, json args = json::array()) {
    json answer = game.Request({{"cmd", "call"},
                                {"object", "/Advertising"},
                                {"component", "Advertising"},
                                {"operation", operation},
                                {"args", std::move(args)}});
    EXPECT_EQ(answer["ok"], true) << operation << ": " << answer.dump();
    return answer["result"];
}

size_t Heard(GameProcess& game, const std::string& event) {
    return game.Request({{"cmd", "sdk.heard"}, {"event", event}})["raises"].size();
}

// Steps until `done` holds, at most `frames` frames.
template <typename F>
bool StepUntil(GameProcess& game, int frames, F done) {
    for (int i = 0; i < frames; i += 6) {
        if (done()) return true;
        game.Request({{"cmd", "step"}, {"frames", 6}});
    }
    return done();
}

json ScalerReference(GameProcess& game, const std::string& canvas) {
    return game.Request({{"cmd", "get"}, {"object", canvas}, {"component", "CanvasScaler"}, {"field", "referenceResolution"}})["value"];
}

std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace

// From the consent screen on the manager exists; it starts once the player has answered.
TEST(AdsEndToEnd, ManagerExistsFromTheConsentScreenAndStartsWithTheAnswer) {
    const auto dir = FreshDir("ads-consent");
    GameProcess game({"--data-dir", dir.string()});
    game.Request({{"cmd", "step"}, {"frames", 5}});
    ASSERT_EQ(game.Request({{"cmd", "scene"}})["active"], "Consent");
    EXPECT_EQ(CallAds(game, "IsInitialized"), false);  // waiting for the answer
    const json consentReference = ScalerReference(game, "/ConsentScreen");
    auto click = game.Request({{"cmd", "click"}, {"object", "/ConsentScreen/Window/CardEdge/Card/Accept"}});
    ASSERT_EQ(click["clicked"], true) << click.dump();
    EXPECT_TRUE(StepUntil(game, 30, [&] { return CallAds(game, "IsInitialized") == true; }));
    // Requests work from now on: a simulated rewarded video comes up.
    EXPECT_TRUE(StepUntil(game, 600, [&] { return CallAds(game, "IsRewardedVideoReady", {false}) == true; }));
    // Both canvases share the reference the rest of the interface is laid out in.
    const json reference = {{"x", 1920}, {"y", 1080}};
    EXPECT_EQ((json{consentReference, ScalerReference(game, "/FakeAdCanvas")}), (json{reference, reference}));
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

// A mission chosen on the command line goes straight to the game scene, past the consent
// screen: the manager starts all the same, with consent withheld while there is no answer
// and with the answer given on an earlier start.
TEST(AdsEndToEnd, AMissionFromTheCommandLineStartsTheManagerWithAnEarlierAnswer) {
    const auto dir = FreshDir("ads-mission");
    {
        GameProcess game({"--data-dir", dir.string(), "--mission", "1"});
        game.Request({{"cmd", "step"}, {"frames", 30}});
        ASSERT_EQ(game.Request({{"cmd", "scene"}})["active"], "Game");
        EXPECT_TRUE(StepUntil(game, 120, [&] { return CallAds(game, "IsInitialized") == true; }));
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    {
        GameProcess game({"--data-dir", dir.string()});
        game.Request({{"cmd", "step"}, {"frames", 5}});
        ASSERT_EQ(game.Request({{"cmd", "scene"}})["active"], "Consent");
        auto click = game.Request({{"cmd", "click"}, {"object", "/ConsentScreen/Window/CardEdge/Card/Accept"}});
        ASSERT_EQ(click["clicked"], true) << click.dump();
        game.Request({{"cmd", "step"}, {"frames", 5}});
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    GameProcess game({"--data-dir", dir.string(), "--mission", "1"});
    game.Request({{"cmd", "step"}, {"frames", 5}});
    ASSERT_EQ(game.Request({{"cmd", "scene"}})["active"], "Game");
    EXPECT_TRUE(StepUntil(game, 120, [&] { return CallAds(game, "IsInitialized") == true; }));
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

// A load while a simulated interstitial is on screen keeps that ad until it is closed,
// and closing it reports the close (which gives the sound back).
TEST(AdsEndToEnd, LoadWhileAnInterstitialShowsKeepsItsClosedReport) {
    const auto dir = FreshDir("ads-interstitial");
    GameProcess game({"--scene", "Game", "--data-dir", dir.string()});
    for (const char* event : {"OnAdvertisingInterstitialShow", "OnAdvertisingInterstitialClosed"})
        ASSERT_EQ(game.Request({{"cmd", "sdk.listen"}, {"event", event}})["ok"], true);
    ASSERT_TRUE(StepUntil(game, 60, [&] { return CallAds(game, "IsInitialized") == true; }));
    CallAds(game, "PreLoadInterstitial", {true});
    ASSERT_TRUE(StepUntil(game, 300, [&] { return CallAds(game, "IsInterstitialReady", {true}) == true; }));
    CallAds(game, "ShowInterstitial", {true});
    ASSERT_TRUE(StepUntil(game, 60, [&] { return Heard(game, "OnAdvertisingInterstitialShow") == 1; }));

    CallAds(game, "PreLoadInterstitial", {true});  // the next one, while this one is on screen
    game.Request({{"cmd", "step"}, {"frames", 120}});
    const json copies = game.Request({{"cmd", "find"}, {"component", "FakeInterstitialAd"}})["objects"];
    ASSERT_EQ(copies.size(), 2u) << copies.dump();  // the one on screen and the next one
    EXPECT_EQ(Heard(game, "OnAdvertisingInterstitialClosed"), 0u);

    // The older copy is the one on screen; closing it reports the close.
    auto close = game.Request({{"cmd", "call"},
                               {"object", copies[0]["path"]},
                               {"component", "FakeInterstitialAd"},
                               {"operation", "Close"}});
    ASSERT_EQ(close["ok"], true) << close.dump();
    EXPECT_TRUE(StepUntil(game, 60, [&] { return Heard(game, "OnAdvertisingInterstitialClosed") == 1; }));
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}
