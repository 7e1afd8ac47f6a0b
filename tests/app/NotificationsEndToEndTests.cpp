// Local notifications in the running game and from the command line.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives the schedule through its whole life in one data folder shared by game runs and
// command-line calls. A Sandbox run writes the schedule and quits, and the command line then lists
// it from disk. The test next overwrites the file with a single entry already past its time, and a
// Game run has to deliver it and take it off the schedule. Each process ends before the next step
// touches the folder, so the file alone carries the state.
TEST(NotificationsEndToEnd, TheSchedulerFillsAScheduleThatOutlivesTheGameAndFallsDue) {
    const fs::path dir = fs::temp_directory_path() / ("saltmarrow-e2e-notes-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        // The sandbox carries the scheduler template: reminders at 30, 70, 100 s and two event alarms.
        GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
        ASSERT_EQ(game.Request({{"cmd", "step"}, {"frames", 5}})["ok"], true);
        json found = game.Request({{"cmd", "find"}, {"component", "NotificationMain"}});
        ASSERT_EQ(found["objects"].size(), 1u) << "the process's notification object runs";
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
    }
    const std::string notifications = "notifications --data-dir " + dir.string();
    std::string listed = testsupport::RunGame(notifications).output;
    EXPECT_NE(listed.find("You've been away for 30 seconds"), std::string::npos) << listed;
    EXPECT_NE(listed.find("You've been away for 100 seconds"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Event is Starting!"), std::string::npos) << listed;
    // The shortest reminder is 30 s, so this call has to come within that time of the scheduling.
    EXPECT_NE(testsupport::RunGame(notifications + " --fire-due").output.find("No notification is due"), std::string::npos);

    // One that fell due while the game was away is shown (or, without a desktop, logged) by the running game.
    const auto due = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count() - 5;
    // Times are whole seconds since the epoch: at 1000 the entry gets 995, already five seconds
    // past when written.
    json entry = {{"id", 1}, {"title", "Event is Starting!"}, {"body", "It's 17 minutes after the hour"},
                  {"channel", "game_channel0"}, {"deliveryTime", due}};
    json schedule = {{"nextId", 2}, {"pending", json::array({entry})}};
    // Opening truncates the earlier schedule, and the temporary stream closes at the end of the
    // statement, so the file is complete before the game starts.
    std::ofstream(dir / "notifications.json") << schedule.dump();
    {
        GameProcess game({"--scene", "Game", "--data-dir", dir.string()});
        bool delivered = false;
        std::string seen;
        // At most 20 rounds of 30 frames, 600 in all, ending early once the line is seen.
        for (int i = 0; i < 20 && !delivered; ++i) {
            game.Request({{"cmd", "step"}, {"frames", 30}});
            const json log = game.Request({{"cmd", "log"}});
            for (const auto& line : log["lines"]) {
                const std::string text = line["text"].get<std::string>();
                seen += text + "\n";
                // rfind from position 0 can match only at the start, which makes it a prefix test.
                if (text.rfind("Notification ", 0) == 0 && text.find("Event is Starting!") != std::string::npos)
                    delivered = true;
            }
        }
        EXPECT_TRUE(delivered) << seen;
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
    }
    EXPECT_NE(testsupport::RunGame(notifications).output.find("No notification is scheduled"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
