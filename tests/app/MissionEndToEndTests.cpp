// Missions played through the real executable: the player is steered with the
// movement axes only (positions are read, never set), panels are clicked, and
// the saves are read back from disk.
#include "tests/support/Eventually.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

namespace {

using nlohmann::json;

// A point on the ground. Height is dropped, so distances and headings aren't thrown off by the
// player and a target standing at different levels.
struct Flat {
    float x = 0, z = 0;
};

class MissionBot : public testsupport::GameDriver {
public:
    using GameDriver::GameDriver;

    // Accepts both shapes a vector may arrive in: an array, where index 2 is z because index 1 is
    // the height, or an object with named keys, where a missing key reads as 0. [3, 1, 7] gives
    // {3, 7}.
    static Flat FlatOf(const json& v) {
        if (v.is_array()) return {v[0].get<float>(), v[2].get<float>()};
        return {v.value("x", 0.0f), v.value("z", 0.0f)};
    }
    Flat PositionOf(const std::string& object) { return FlatOf(Field(object, "Transform", "position")); }
    bool Active(const std::string& object) {
        // A name starting with '/' is a full path and is asked for directly. Any other name goes
        // through a search of which only the first match counts, so use a path where several
        // objects share a name. The string must not be empty, since front() needs a character.
        if (object.front() == '/') return Ask({{"cmd", "get"}, {"object", object}})["object"].value("active", false);
        json found = Ask({{"cmd", "find"}, {"name", object}})["objects"];
        return !found.empty() && found[0].value("active", false);
    }
    /// Waits (a few frames at a time) until `object` is active in the scene.
    bool WaitActive(const std::string& object, int maxFrames) {
        // Looks every 10 frames, so a limit of 120 means at most 12 steps.
        for (int f = 0; f < maxFrames; f += 10) {
            if (Active(object)) return true;
            Step(10);
        }
        // One more look after the last step, or an object that became active during those final 10
        // frames would be missed.
        return Active(object);
    }

    /// Walks the player to `target` by the stick alone: the stick is given in the
    /// camera's frame, as a player holding it toward the goal would.
    bool WalkTo(Flat target, float within, int maxFrames = 3600, const char* untilActive = nullptr) {
        // Steers in small corrections: position and camera are read again every 4 frames, so the
        // default limit allows 900 of them. The walk succeeds on coming within range or when
        // `untilActive` appears, and fails when the frames run out.
        for (int f = 0; f < maxFrames; f += 4) {
            if (untilActive && Active(untilActive)) {
                // The stick is centred on every way out of this method, so the player doesn't keep
                // walking during the caller's next steps.
                Stick(0, 0);
                return true;
            }
            Flat p = PositionOf("Player");
            const float dx = target.x - p.x, dz = target.z - p.z;
            const float distance = std::hypot(dx, dz);
            // This test must stay ahead of the division by `distance` below: a player standing
            // exactly on the target has distance 0 and leaves here.
            if (distance <= within) {
                Stick(0, 0);
                return true;
            }
            const json angles = Field("CameraPivot", "Transform", "eulerAngles");
            const float degrees = angles.is_array() ? angles[1].get<float>() : angles.value("y", 0.0f);
            const float yaw = degrees * 3.14159265f / 180.0f;
            // Yaw 0 faces +z and yaw 90 faces +x, hence sine for x and cosine for z.
            const float fx = std::sin(yaw), fz = std::cos(yaw);  // camera forward on the ground
            const float rx = fz, rz = -fx;                         // camera right
            const float ux = dx / distance, uz = dz / distance;
            // Projects the unit direction to the goal onto the camera's right and forward axes.
            // With yaw 90 and the goal toward +x, forward is (1, 0) and right is (0, -1), so the
            // stick reads horizontal 0, vertical 1: straight ahead. The direction has length 1, so
            // the stick is fully pushed whatever the distance.
            Stick(ux * rx + uz * rz, ux * fx + uz * fz);
            Step(4);
        }
        Stick(0, 0);
        return false;
    }
    void Stick(float horizontal, float vertical) {
        Ask({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", horizontal}});
        Ask({{"cmd", "axis"}, {"name", "Vertical"}, {"value", vertical}});
    }
    /// Turns the view by mouse motion alone until the camera looks at `target` (within
    /// `within` degrees), measuring the turn each motion gave; returns the angle left.
    float LookAt(Flat target, float within = 1.0f) {
        float left = 180;
        // Closes in by measuring, turning and measuring again, at most 12 times. If the tries run
        // out, the angle returned is the one measured before the last motion.
        for (int i = 0; i < 12; ++i) {
            const Flat camera = PositionOf("/CameraPivot/PlayerCamera");
            const json angles = Field("/CameraPivot/PlayerCamera", "Transform", "eulerAngles");
            const float yaw = angles.is_array() ? angles[1].get<float>() : angles.value("y", 0.0f);
            // x goes first in atan2 because yaw is counted from +z toward +x: a target due +x
            // gives 90.
            const float wanted = std::atan2(target.x - camera.x, target.z - camera.z) * 180.0f / 3.14159265f;
            // Folds the difference into -180 to 180 so the view turns the short way round: wanted
            // -170 with yaw 170 differs by -340, which becomes 20.
            left = std::remainder(wanted - yaw, 360.0f);
            if (std::fabs(left) < within) break;
            // With 30 degrees left, 150 counts are sent. The two frames that follow let the camera
            // take the motion before it is measured again.
            Ask({{"cmd", "mouse"}, {"dx", left * 5}, {"dy", 0}});  // a mouse's count is a fifth of a degree
            Step(2);
        }
        return left;
    }
    /// The living hostile characters, by position (the auto-aim's candidates).
    std::vector<Flat> Skeletons() {
        std::vector<Flat> alive;
        // The reply is kept in a local because the loop below refers into it.
        const json found = Ask({{"cmd", "find"}, {"component", "EnemyBehaviour"}});
        // The checks run from cheap to costly: activity and path come with the search reply, while
        // `dead` takes another request per object. That last check matters because a fallen
        // skeleton can still be an active object, and aiming at it would waste the round.
        for (const json& o : found["objects"])
            if (o.value("active", false) && o["path"].get<std::string>().rfind("/Characters/", 0) == 0 &&
                !Field(o["path"], "EnemyBehaviour", "dead").get<bool>())
                alive.push_back(FlatOf(o["position"]));
        return alive;
    }
    bool Click(const std::string& path) { return Ask({{"cmd", "click"}, {"object", path}})["clicked"] == true; }
};

using testsupport::ReadFile;

// Returns a null value when the id isn't in the file, and throws when the text isn't valid JSON.
// Callers have to cope with both.
json MissionRecord(const std::filesystem::path& dir, int id) {
    json doc = json::parse(ReadFile(dir / "mission_data.json"));
    for (const json& m : doc["missions"])
        if (m["missionId"] == id) return m;
    return {};
}

/// The saves are written off the game's main thread: wait until the disk shows `expected`.
std::string StatusOnDisk(const std::filesystem::path& dir, int id, const std::string& expected) {
    // Lives outside the lambda so that the last status read is what the caller gets after a
    // timeout, and a failed expectation can print it. Nothing here steps the game, so the frames
    // that complete the mission must have run before the call.
    std::string status;
    testsupport::Eventually([&] {
        if (!std::filesystem::exists(dir / "mission_data.json")) return false;
        try {
            // A record that isn't there yet is null, and value() throws on null, so that case also
            // ends in the catch below and is tried again.
            status = MissionRecord(dir, id).value("missionStatus", "");
        } catch (const std::exception&) {
            status.clear();  // caught between the rename and the read, or half a file: look again
        }
        return status == expected;
    }, std::chrono::milliseconds(testsupport::kGenerousLimit), std::chrono::milliseconds(20));
    return status;
}

// Waits for the file to exist only; its contents may still be incomplete when this returns true.
bool FileShowsUp(const std::filesystem::path& path) {
    return testsupport::Eventually([&] { return std::filesystem::exists(path); });
}

// GoogleTest builds a new fixture for every test, so no test sees another's saves. Games started
// one after the other inside a test share the folder, and some expectations count on that.
class MissionEndToEnd : public ::testing::Test {
protected:
    testsupport::TempFolder folder{"saltmarrow-e2e-missions"};
    // Must be declared after `folder`, since members are initialised in order of declaration and
    // this one reads it.
    const std::filesystem::path dir = folder.path();
};

constexpr int kStartPanelFrames = 240;  // 3.5 s of real time and the fade
const char* kCompletePanel = "MissionCompletePanel";

// The two halves are separate processes over one data folder. Each has its own scope, so the first
// game is gone before the second starts and reads the saves it left.
TEST_F(MissionEndToEnd, DeliverTheCrateThenGoOnToTheNextMissionThenBlowUpTheWreck) {
    {
        GameProcess game({"--data-dir", dir.string(), "--mission", "1"});
        MissionBot bot(game);
        bot.Step(60);
        EXPECT_TRUE(bot.Active("MissionStartPanel"));
        EXPECT_EQ(bot.TextOf("/MissionFlow/MissionPanels/MissionStartPanel/Sheet/Header"), "Castaway");
        bot.Step(kStartPanelFrames);
        EXPECT_FALSE(bot.Active("MissionStartPanel"));
        EXPECT_EQ(bot.Field("MissionFlow", "GameManager", "missionStarted"), true);
        EXPECT_EQ(bot.TextOf("TargetText"), "Deliver:");

        // The crate is carried from the start; the camp's zone takes it.
        ASSERT_TRUE(bot.WalkTo(bot.PositionOf("CastawayCamp"), 1.5f, 3600, kCompletePanel));
        // The walk may also end by distance, a little before the panel opens, so the panel still
        // has to be waited for.
        ASSERT_TRUE(bot.WaitActive(kCompletePanel, 120));
        EXPECT_EQ(bot.TextOf("/MissionFlow/MissionPanels/MissionCompletePanel/Sheet/Reward"), "$1000");
        EXPECT_EQ(bot.Field("MissionFlow", "GameManager", "nextMissionId"), 2);
        bot.Step(60);  // time slows to a standstill
        EXPECT_EQ(bot.Ask({{"cmd", "time"}})["timeScale"], 0.0);
        EXPECT_EQ(bot.TextOf("/MissionFlow/MissionHud/Cash/Amount"), "$1000");
        EXPECT_EQ(StatusOnDisk(dir, 1, "completed"), "completed");
        EXPECT_TRUE(FileShowsUp(dir / "shop_data.json"));

        // Continue: picked from the command line like the mission list, so the next mission follows.
        bot.CloseInterstitial();
        EXPECT_TRUE(bot.Click("/MissionFlow/MissionPanels/MissionCompletePanel/Sheet/Continue"));
        bot.Step(120);
        EXPECT_EQ(bot.Field("MissionCurrentData", "MissionCurrentData", "current"), 2);
        EXPECT_TRUE(bot.Active("MissionStartPanel"));
        EXPECT_EQ(bot.TextOf("/MissionFlow/MissionPanels/MissionStartPanel/Sheet/Header"), "Cold Welcome");
        bot.Step(kStartPanelFrames);
        // The same three skeletons that WinMissionTwoWith has to find and kill.
        EXPECT_EQ(bot.TextOf("TargetAmount"), "x3");
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    {
        // Mission 3 is started although mission 2 was never won in this folder: the command line
        // picks a mission directly.
        GameProcess game({"--data-dir", dir.string(), "--mission", "3"});
        MissionBot bot(game);
        bot.Step(kStartPanelFrames + 60);
        EXPECT_EQ(bot.TextOf("TargetText"), "Target:");
        // Stops as soon as the timer shows, since the bomb can be planted before the player is
        // within 1.5 of the site's centre.
        ASSERT_TRUE(bot.WalkTo(bot.PositionOf("WreckDigSite"), 1.5f, 3600, "BombTimer"));
        ASSERT_TRUE(bot.WaitActive("BombTimer", 120));
        EXPECT_TRUE(bot.Active("Run"));
        bot.Step(30);
        const std::string shown = bot.TextOf("/MissionFlow/MissionHud/BombTimer/Time");
        // WaitActive notices the timer up to 10 frames late and 30 more have passed, so the clock
        // may or may not have ticked over.
        EXPECT_TRUE(shown == "0:30" || shown == "0:29") << shown;
        bot.Step(150);
        EXPECT_FALSE(bot.Active("Run")) << "the hint goes after 2 s";
        // Run from the blast; the countdown ends the mission 1.5 s after it goes off.
        bot.WalkTo(bot.PositionOf("CastawaySpot"), 2.0f, 900, kCompletePanel);
        // The result of the walk is left unchecked on purpose: what counts is that the panel
        // comes, and the 2200 frames are there for what remains of the countdown.
        ASSERT_TRUE(bot.WaitActive(kCompletePanel, 2200));
        EXPECT_EQ(bot.TextOf("/MissionFlow/MissionPanels/MissionCompletePanel/Sheet/Reward"), "$2000");
        bot.Step(60);
        // The $1000 saved by the first process plus this mission's $2000, which shows that the
        // cash was loaded from disk and not started anew.
        EXPECT_EQ(bot.TextOf("/MissionFlow/MissionHud/Cash/Amount"), "$3000");
        EXPECT_EQ(StatusOnDisk(dir, 3, "completed"), "completed");
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

// The skeletons come for the player; he turns to each with the mouse and fights with one
// mouse button: the left fires (auto-aim locks on), the right swings the cutlass.
void WinMissionTwoWith(const std::filesystem::path& dir, int mouseButton, float approach) {
    // This helper returns void because a failing ASSERT_ macro returns from the function it stands
    // in. It ends only the helper, which is enough as its callers do nothing afterwards.
    GameProcess game({"--data-dir", dir.string(), "--mission", "2"});
    MissionBot bot(game);
    bot.Step(kStartPanelFrames + 30);
    bot.Ask({{"cmd", "mouse"}, {"x", 640}, {"y", 360}});  // the first position only tells where the pointer is
    bot.Step(1);
    std::vector<Flat> skeletons = bot.Skeletons();
    // All three must be alive at the same moment before the fight begins, so that the kill count
    // checked at the end covers the whole mission.
    for (int f = 0; f < 900 && skeletons.size() < 3; f += 10) {  // the spawn points send one at a time
        bot.Step(10);
        skeletons = bot.Skeletons();
    }
    ASSERT_EQ(skeletons.size(), 3u);
    // Walks to where the first skeleton stood when it was listed; it may have moved since. The
    // loop below therefore looks up positions again each round.
    ASSERT_TRUE(bot.WalkTo(skeletons[0], approach, 2400));
    bool won = false;
    for (int round = 0; round < 200 && !won; ++round) {
        if (bot.Active(kCompletePanel)) {
            won = true;
            break;
        }
        skeletons = bot.Skeletons();
        // Everyone is dead but the panel isn't up yet. Let time pass and look again; going on
        // would index an empty list.
        if (skeletons.empty()) {
            bot.Step(10);
            continue;
        }
        const Flat me = bot.PositionOf("Player");
        // Nearest first, as that one is the most pressing; only the first element is used.
        std::sort(skeletons.begin(), skeletons.end(), [&](Flat a, Flat b) {
            return std::hypot(a.x - me.x, a.z - me.z) < std::hypot(b.x - me.x, b.z - me.z);
        });
        bot.LookAt(skeletons[0]);
        // Press for 8 frames, then release for 4, so that every round is a fresh press and not one
        // long hold. Both messages name the same point, which keeps the pointer still between
        // them.
        bot.Ask({{"cmd", "mouse"}, {"x", 640}, {"y", 360}, {"button", mouseButton}, {"down", true}});
        bot.Step(8);
        bot.Ask({{"cmd", "mouse"}, {"x", 640}, {"y", 360}, {"button", mouseButton}, {"down", false}});
        bot.Step(4);
    }
    // The rounds may run out just after the last kill, so the panel gets another 240 frames before
    // this counts as a loss.
    ASSERT_TRUE(won || bot.WaitActive(kCompletePanel, 240))
        << "kills: " << bot.Field("MissionFlow", "GameManager", "targetsKilled");
    EXPECT_EQ(bot.Field("MissionFlow", "GameManager", "targetsKilled"), 3);
    EXPECT_EQ(StatusOnDisk(dir, 2, "completed"), "completed");
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

// Button 0 is the left one. Shots carry, so stopping 10 units away is enough; the cutlass case
// below uses button 1 and closes to 3.
TEST_F(MissionEndToEnd, TheSkeletonsOfMissionTwoFallToThePlayersShots) { WinMissionTwoWith(dir, 0, 10.0f); }

TEST_F(MissionEndToEnd, TheSkeletonsOfMissionTwoFallToThePlayersCutlass) { WinMissionTwoWith(dir, 1, 3.0f); }

TEST_F(MissionEndToEnd, DyingFailsTheMissionAndRetryStartsItAfresh) {
    GameProcess game({"--data-dir", dir.string(), "--mission", "2"});
    MissionBot bot(game);
    bot.Step(kStartPanelFrames + 30);
    // 500 is well above the player's 100 hit points, so one blow kills.
    bot.Ask({{"cmd", "call"}, {"object", "Player"}, {"component", "Damageable"}, {"operation", "ApplyDamage"},
             {"args", {{{"amount", 500}, {"damageSource", {0, 0, 0}}}}}});
    ASSERT_TRUE(bot.WaitActive("MissionFailedPanel", 600));
    EXPECT_EQ(bot.Field("MissionFlow", "GameManager", "controlsEnabled"), false);
    bot.Step(60);
    EXPECT_EQ(bot.Ask({{"cmd", "time"}})["timeScale"], 0.0);
    // The file may be missing, which the first operand catches before it is read. If it lacks
    // mission 2, the null record yields a null status, which doesn't equal "completed".
    EXPECT_FALSE(std::filesystem::exists(dir / "mission_data.json") &&
                 MissionRecord(dir, 2)["missionStatus"] == "completed");

    bot.CloseInterstitial();
    EXPECT_TRUE(bot.Click("/MissionFlow/MissionPanels/MissionFailedPanel/Sheet/Retry"));
    bot.Step(120);
    EXPECT_EQ(bot.Field("MissionCurrentData", "MissionCurrentData", "current"), 2);
    EXPECT_FALSE(bot.Active("MissionFailedPanel"));
    EXPECT_TRUE(bot.Active("MissionStartPanel"));
    // From here on, what the failure left behind must be undone: controls off, hit points spent
    // and time at a standstill. A time scale still at 0 would leave the retried mission frozen.
    EXPECT_EQ(bot.Field("MissionFlow", "GameManager", "controlsEnabled"), true);
    EXPECT_EQ(bot.Field("MissionFlow", "GameManager", "targetsKilled"), 0);
    EXPECT_EQ(bot.Field("Player", "Damageable", "currentHitPoints"), 100);
    EXPECT_EQ(bot.Ask({{"cmd", "time"}})["timeScale"], 1.0);
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

TEST_F(MissionEndToEnd, TheFreeGameMarkerOfTheNextMissionStartsIt) {
    // Mission 0 is the free game: it opens without a start panel and offers missions through
    // markers in the world.
    GameProcess game({"--data-dir", dir.string(), "--mission", "0"});
    MissionBot bot(game);
    bot.Step(30);
    EXPECT_FALSE(bot.Active("MissionStartPanel"));
    EXPECT_TRUE(bot.Active("MissionEntryPoint1"));
    EXPECT_FALSE(bot.Active("MissionEntryPoint2")) << "later missions are hidden";
    // Given by full path because a search by bare name would take the first particle of that name,
    // whichever marker it belongs to.
    EXPECT_TRUE(bot.Active("/MissionFlow/MissionHolder/Mission0(Clone)/MissionEntryPoint1/UncompleteParticle"));
    ASSERT_TRUE(bot.WalkTo(bot.PositionOf("MissionEntryPoint1"), 0.8f));
    bot.Step(5);
    // Fatal on failure, since the click below needs the button that appears on reaching the
    // marker.
    ASSERT_TRUE(bot.Active("MissionStartButton"));
    EXPECT_EQ(bot.TextOf("/MissionFlow/MissionHolder/Mission0(Clone)/MissionEntryPoint1/MarkerCanvas/MissionTextPanel/Title"),
              "Castaway");
    EXPECT_TRUE(bot.Click("/MissionFlow/MissionHolder/Mission0(Clone)/MissionEntryPoint1/MarkerCanvas/MissionStartButton"));
    ASSERT_TRUE(bot.WaitActive("MissionStartPanel", 300));
    EXPECT_EQ(bot.Field("MissionCurrentData", "MissionCurrentData", "current"), 1);
    EXPECT_EQ(bot.TextOf("/MissionFlow/MissionPanels/MissionStartPanel/Sheet/Header"), "Castaway");
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

// The HUD controller of the mission flow drives the player's touch buttons in the scene:
// the fighting buttons show while the player is on foot, its operations hide and show them;
// without touch they stay hidden although the player's start asked for them.
TEST_F(MissionEndToEnd, TheHudControllerShowsAndHidesTheTouchButtons) {
    const std::string controls = "/HUD/TouchControls/";
    const std::string hud = "/MissionFlow/MissionHud";
    // Calls an operation of the HUD controller by name and steps two frames, so its effect is in
    // the scene before the buttons are read.
    auto hudCall = [&](MissionBot& bot, const char* operation) {
        bot.Ask({{"cmd", "call"}, {"object", hud}, {"component", "CanvasController"}, {"operation", operation}, {"args", json::array()}});
        bot.Step(2);
    };
    {
        GameProcess game({"--data-dir", dir.string(), "--mission", "0", "--touch"});
        MissionBot bot(game);
        bot.Step(10);
        for (const char* button : {"Attack", "Melee", "Grenade", "Jump", "Change", "Joystick"})
            EXPECT_TRUE(bot.Active(controls + button)) << button;
        hudCall(bot, "disablePlayerControls");
        for (const char* button : {"Attack", "Melee", "Grenade"}) EXPECT_FALSE(bot.Active(controls + button)) << button;
        EXPECT_TRUE(bot.Active(controls + "Jump")) << "not one of the special controls";
        hudCall(bot, "enablePlayerControls");
        for (const char* button : {"Attack", "Melee", "Grenade"}) EXPECT_TRUE(bot.Active(controls + button)) << button;
        hudCall(bot, "disableAllSpecialControls");
        for (const char* button : {"Attack", "Melee", "Grenade"}) EXPECT_FALSE(bot.Active(controls + button)) << button;
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    // The same controls without --touch. The touch game above has already quit, as its scope has
    // closed.
    GameProcess game({"--data-dir", dir.string(), "--mission", "0"});
    MissionBot bot(game);
    bot.Step(10);
    for (const char* button : {"Attack", "Melee", "Grenade", "Jump"}) EXPECT_FALSE(bot.Active(controls + button)) << button;
    hudCall(bot, "enablePlayerControls");
    EXPECT_FALSE(bot.Active(controls + "Attack")) << "keyboard and mouse players get a clear view";
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

// With touch the stick, the buttons, the counters and the pause button go with the HUD while a
// mission panel shows (start, completion, failure): none is drawn over it or takes a touch, the
// HUD controller still decides which buttons show, and they are back once the panel has closed
// or the mission is retried.
TEST_F(MissionEndToEnd, TheTouchControlsGoAwayWhileAMissionPanelShows) {
    // The trailing slash makes each entry a prefix that matches only objects below that group.
    const std::vector<std::string> touchGroups = {"/HUD/TouchControls/", "/CombatHud/TouchReadout/", "/PauseMenu/TouchPause/"};
    const std::vector<std::string> controls = {"/HUD/TouchControls/Jump", "/HUD/TouchControls/Joystick", "/PauseMenu/TouchPause/PauseButton"};
    // With `drawnOnly` the request asks for all widgets, including those that are drawn but take
    // no touch; without it, only the touchable ones come back.
    auto touchWidgets = [&](MissionBot& bot, bool drawnOnly) {
        std::vector<std::string> found;
        const json widgets = bot.Ask({{"cmd", "widgets"}, {"all", drawnOnly}})["widgets"];
        for (const json& w : widgets)
            for (const std::string& group : touchGroups)
                if (w["object"].get<std::string>().rfind(group, 0) == 0) found.push_back(w["object"]);
        return found;
    };
    // The two directions differ in strictness: "shown" wants three sample controls to be
    // touchable, "hidden" wants all three groups empty, both drawn and touchable. Attack is left
    // out of the samples because the HUD controller may hide it by itself.
    auto expectControls = [&](MissionBot& bot, bool shown, const std::string& when) {
        if (shown) {
            const std::vector<std::string> touchable = touchWidgets(bot, false);
            for (const std::string& control : controls)
                EXPECT_NE(std::find(touchable.begin(), touchable.end(), control), touchable.end()) << control << " " << when;
        } else {
            EXPECT_TRUE(touchWidgets(bot, true).empty()) << "drawn " << when << ": " << json(touchWidgets(bot, true)).dump();
            EXPECT_TRUE(touchWidgets(bot, false).empty()) << "touchable " << when;
        }
    };
    auto call = [](MissionBot& bot, const std::string& object, const char* component, const char* operation) {
        bot.Ask({{"cmd", "call"}, {"object", object}, {"component", component}, {"operation", operation}, {"args", json::array()}});
    };
    struct Ending {
        const char* operation;
        const char* panel;
    };
    for (const Ending& ending : {Ending{"CompleteMission", kCompletePanel}, Ending{"MissionFailed", "MissionFailedPanel"}}) {
        GameProcess game({"--data-dir", dir.string(), "--mission", "1", "--touch"});
        MissionBot bot(game);
        ASSERT_TRUE(bot.WaitActive("MissionStartPanel", 120));
        bot.Step(2);
        expectControls(bot, false, "under the start panel");
        // Sent while the start panel still covers the HUD, to prove that the order isn't lost:
        // when the panel closes the stick and Jump return, but Attack stays hidden.
        call(bot, "/MissionFlow/MissionHud", "CanvasController", "disablePlayerControls");
        bot.Step(kStartPanelFrames + 30);
        ASSERT_FALSE(bot.Active("MissionStartPanel"));
        expectControls(bot, true, "in play");
        EXPECT_FALSE(bot.Active("/HUD/TouchControls/Attack")) << "hidden by the HUD controller behind the panel";
        // Undoes the earlier order before the mission is ended, so the ending starts from the
        // normal set of buttons.
        call(bot, "/MissionFlow/MissionHud", "CanvasController", "enablePlayerControls");
        call(bot, "/MissionFlow", "GameManager", ending.operation);
        ASSERT_TRUE(bot.WaitActive(ending.panel, 120)) << ending.operation;
        bot.Step(2);
        expectControls(bot, false, ending.panel);
        call(bot, "/MissionFlow", "GameManager", "RetryMission");
        ASSERT_TRUE(bot.WaitActive("MissionStartPanel", 600)) << "the retried mission opens with its start panel";
        bot.Step(kStartPanelFrames + 30);
        expectControls(bot, true, std::string("after Retry from the ") + ending.panel);
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

// The completion panel keeps a large reward on one line, in a wide window, a 4:3 one and
// with the touch controls; a short one still has the line to itself.
TEST_F(MissionEndToEnd, TheCompletionPanelShowsALargeRewardOnOneLine) {
    const std::string reward = "/MissionFlow/MissionPanels/MissionCompletePanel/Sheet/Reward";
    struct Window {
        const char* name;
        std::vector<std::string> args;
    };
    const Window windows[] = {{"1280x720", {"--width", "1280", "--height", "720"}},
                              {"1024x768", {"--width", "1024", "--height", "768"}},
                              {"touch", {"--touch"}}};
    for (const Window& window : windows) {
        std::vector<std::string> args = {"--data-dir", dir.string(), "--mission", "1"};
        // The window's own options go after the common ones, so each run differs only in its size
        // or in touch.
        args.insert(args.end(), window.args.begin(), window.args.end());
        GameProcess game(args);
        MissionBot bot(game);
        bot.Step(60 + kStartPanelFrames);
        bot.Ask({{"cmd", "call"}, {"object", "/MissionFlow"}, {"component", "GameManager"}, {"operation", "CompleteMission"}});
        ASSERT_TRUE(bot.WaitActive(kCompletePanel, 120));
        for (const char* amount : {"$100000", "$25000000", "$1000"}) {
            // The text is written straight into the panel, so long amounts can be tried without a
            // mission that pays them. "$1000" comes last to check a short reward after the longest
            // one.
            bot.Set(reward, "Text", "text", amount);
            bot.Step(2);
            // Starts at 0 so that a reward missing from the list of texts fails the check as well.
            int lines = 0;
            const json texts = bot.Ask({{"cmd", "texts"}})["texts"];
            for (const json& t : texts)
                if (t["object"] == reward) lines = t["lines"].get<int>();
            EXPECT_EQ(lines, 1) << amount << " in " << window.name;
        }
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

TEST(MissionCommandLine, HelpListsTheMissionOptionAndABadIdIsRefused) {
    using testsupport::RunGame;
    auto [helpCode, help] = RunGame("--help");
    EXPECT_EQ(helpCode, 0);
    EXPECT_NE(help.find("--mission N"), std::string::npos) << help;
    // A negative number, a word and no value at all: each must end with exit code 2 and a message
    // that names the option.
    for (const char* bad : {"--mission -1", "--mission x", "--mission"}) {
        auto [code, text] = RunGame(bad);
        EXPECT_EQ(code, 2) << bad;
        EXPECT_NE(text.find("--mission"), std::string::npos) << text;
    }
}

}  // namespace
