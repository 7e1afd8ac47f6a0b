// The mixer's real-voice limit in the real executable, headless in the "Skirmish" fight, read
// only through the automation interface: the limit comes from the project settings, reads and
// writes as the listener's field, and while the fight makes more sounds than the limit the
// mixer mixes no more than the limit and keeps the rest in time.
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;

namespace {

TEST(AudioVoicesEndToEnd, TheSkirmishsSoundsStayWithinTheRealVoiceLimit) {
    testsupport::TempFolder data;
    GameProcess game({"--scene", "Skirmish", "--data-dir", data.string()});
    auto ask = [&](const json& r) {
        json a = game.Request(r);
        EXPECT_EQ(a["ok"], true) << r.dump() << " -> " << a.dump();
        return a;
    };
    const json limitField = {{"cmd", "get"}, {"object", "PlayerCamera"}, {"component", "AudioListener"},
                             {"field", "maxRealVoices"}};
    EXPECT_EQ(ask({{"cmd", "audio"}})["maxRealVoices"], 32);  // assets/ProjectSettings.json
    EXPECT_EQ(ask(limitField)["value"], 32);
    ask({{"cmd", "set"}, {"object", "/Player"}, {"component", "Damageable"}, {"field", "currentHitPoints"},
         {"value", 1000000}});

    auto setLimit = [&](int n) {
        ask({{"cmd", "set"}, {"object", "PlayerCamera"}, {"component", "AudioListener"}, {"field", "maxRealVoices"},
             {"value", n}});
    };
    setLimit(0);  // below one is one
    EXPECT_EQ(ask(limitField)["value"], 1);
    EXPECT_EQ(game.Request({{"cmd", "audio"}, {"resetPeaks", "yes"}})["ok"], false);

    // The skeletons run up and swing, the allies and the guns fight: footsteps, grunts, shots.
    setLimit(3);
    ask({{"cmd", "audio"}, {"resetPeaks", true}});
    int mostPlaying = 0, looksWithVirtual = 0;
    for (int look = 0; look < 90; ++look) {
        ask({{"cmd", "step"}, {"frames", 10}});
        const json a = ask({{"cmd", "audio"}});
        ASSERT_LE(a["realVoices"].get<int>(), 3) << a.dump();
        ASSERT_LE(a["peakRealVoices"].get<int>(), 3) << a.dump();
        // Paused voices and those started after the frame's mixing are neither.
        EXPECT_LE(a["realVoices"].get<int>() + a["virtualVoices"].get<int>(), a["voices"].get<int>()) << a.dump();
        mostPlaying = std::max(mostPlaying, a["peakVoices"].get<int>());
        if (a["virtualVoices"].get<int>() > 0) ++looksWithVirtual;
    }
    EXPECT_GT(mostPlaying, 3) << "the fight never made more sounds than the limit";
    EXPECT_GT(looksWithVirtual, 0);

    // Back to the shipped limit: the same fight is mixed whole.
    setLimit(32);
    ask({{"cmd", "audio"}, {"resetPeaks", true}});
    for (int look = 0; look < 30; ++look) {
        ask({{"cmd", "step"}, {"frames", 10}});
        const json a = ask({{"cmd", "audio"}});
        ASSERT_LE(a["peakRealVoices"].get<int>(), 32) << a.dump();
    }
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
