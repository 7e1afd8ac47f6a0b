// The SDK core's Utility::SendNotification schedules a real local notification in the
// running game (the notification module is installed at start-up).
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using nlohmann::json;

TEST(UtilityNotificationEndToEnd, SendNotificationIsScheduledOnItsChannel) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-notify-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
    game.Request({{"cmd", "step"}, {"frames", 3}});
    // Taken before the request, so the delivery time computed from it below can only be slightly
    // early, never late.
    const auto before = std::chrono::system_clock::now();
    // An hour's delay keeps the notification pending for the whole test, so it is still in the
    // file afterwards.
    json answer = game.Request(
        {{"cmd", "sdk.notify"}, {"title", "Tide is high"}, {"body", "Come back"}, {"delaySeconds", 3600}, {"channel", 1}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(game.Request({{"cmd", "sdk.notify"}, {"title", "x"}, {"body", "y"}, {"channel", 9}})["ok"], false);
    game.Request({{"cmd", "step"}, {"frames", 5}});
    game.Request({{"cmd", "quit"}});
    // The schedule is read only once the process has ended, so the file is no longer being
    // written.
    EXPECT_EQ(game.Finish(), 0);

    std::ifstream in(dir / "notifications.json");
    std::stringstream text;
    text << in.rdbuf();
    const json schedule = json::parse(text.str());
    json found;
    for (const json& n : schedule["pending"])
        if (n["title"] == "Tide is high") found = n;
    // "found" stays null if no entry has the title, so this must come before its fields are read.
    ASSERT_FALSE(found.is_null()) << schedule.dump(1);
    EXPECT_EQ(found["body"], "Come back");
    EXPECT_EQ(found["channel"], "reminder_channel1");
    const int64_t due = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count() + 3600;
    // The 30 s allow for a slow run: if "before" is 1000, due is 4600 and 4570 to 4630 passes.
    EXPECT_NEAR(found["deliveryTime"].get<double>(), static_cast<double>(due), 30.0);
    std::filesystem::remove_all(dir);
}
