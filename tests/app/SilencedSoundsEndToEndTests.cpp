// When a mission ends every sound is switched off while the characters still walk
// and grunt: their footsteps stay quiet without a warning, and before that the
// player's own footsteps are heard while he walks.
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

int LinesWith(const json& lines, const std::string& fragment) {
    int n = 0;
    for (const json& line : lines)
        if (line.value("text", "").find(fragment) != std::string::npos) ++n;
    return n;
}

TEST(SilencedSoundsEndToEnd, FootstepsAfterTheMissionEndsStayQuietWithoutWarnings) {
    for (const int mission : {21, 30}) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        testsupport::TempFolder data("silenced-sounds-" + std::to_string(mission));
        GameProcess game({"--data-dir", data.string(), "--mission", std::to_string(mission)});
        testsupport::GameDriver d(game);
        json lines = json::array();
        auto collect = [&] {
            const json answer = d.Ask({{"cmd", "log"}});
            for (const json& line : answer["lines"]) lines.push_back(line);
        };
        d.Step(30);
        // The player walks: his footsteps are among the voices the mixer plays.
        d.Ask({{"cmd", "audio"}, {"resetPeaks", true}});
        d.Ask({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1.0}});
        int mostVoices = 0;
        for (int f = 0; f < 120; f += 10) {
            d.Step(10);
            mostVoices = std::max(mostVoices, d.Ask({{"cmd", "audio"}})["peakVoices"].get<int>());
        }
        d.Ask({{"cmd", "axis"}, {"name", "Vertical"}, {"value", nullptr}});
        EXPECT_GT(mostVoices, 0) << "no footsteps while the player walked";
        EXPECT_NE(d.Field("/Player/FootstepSource", "AudioSource", "clip"), nullptr);
        collect();
        // Left alone the mission is lost or won; the enemies keep walking after the sounds went off.
        for (int f = 0; f < 2000; f += 100) {
            d.Step(100);
            collect();
        }
        EXPECT_EQ(LinesWith(lines, "Can not play a disabled audio source"), 0) << lines.dump(1);
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

}  // namespace
