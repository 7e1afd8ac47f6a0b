// The developer console driven the way a tester drives the running game: keys,
// typed text and frames through the automation interface.
#include "sdk/core/SdkCoreAutomation.h"

#include "engine/core/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Automation.h"
#include "engine/ui/UiSystems.h"
#include "sdk/core/CommandConsole.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/GameConfig.h"
#include "sdk/core/MainThreadQueue.h"

#include <gtest/gtest.h>

using namespace Ostrel::Core;
using nlohmann::json;

namespace {

// Sends one request to the in-process handler and expects it to succeed. An answer without an "ok"
// member counts as a failure, because value() falls back to false. The check is an EXPECT, so the
// answer is still returned after a failure and the test goes on.
json Ask(const json& request) {
    json answer = engine::Automation::Handle(request);
    EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
    return answer;
}

class ConsoleAutomationTest : public ::testing::Test {
protected:
    // Runtime, input, listeners and queued actions live in static state shared by the whole test
    // program, so they are cleared before the handlers are installed.
    void SetUp() override {
        engine::FrameLoop::ResetRuntime();
        engine::Input::Reset();
        engine::InputSystem::Install();
        engine::ui::UiSystems::Install();
        EventSystem::Reset();
        MainThreadQueue::ClearForTests();
        GameConfig config;
        // The configuration is set in memory with the console switched on, so no asset file takes
        // part in these tests.
        config.enableConsole = true;
        GameConfig::SetInstance(config);
        RegisterSdkCoreAutomation();
        MainThreadQueue::Init();
    }
    void TearDown() override {
        CommandConsole::CloseConsole();
        engine::FrameLoop::ResetRuntime();
        EventSystem::Reset();
        GameConfig::ResetInstance();
        engine::Input::Reset();
    }
};

TEST_F(ConsoleAutomationTest, BackQuoteOpensTheConsoleAndTheEnteredLineReachesListeners) {
    // Listening has to start before the line is entered, because sdk.heard refuses an event that
    // was not listened to.
    Ask({{"cmd", "sdk.listen"}, {"event", "AdvertisingShowInterstitial"}});
    Ask({{"cmd", "key"}, {"name", "BackQuote"}, {"down", true}});
    // Frames advance only through step, so the key has to be held down while they pass.
    Ask({{"cmd", "step"}, {"frames", 2}});
    Ask({{"cmd", "key"}, {"name", "BackQuote"}, {"down", false}});
    EXPECT_TRUE(Ask({{"cmd", "sdk.console"}})["open"].get<bool>());

    Ask({{"cmd", "text"}, {"text", "AdvertisingShowInterstitial true"}});
    // The typed text gets a frame of its own before Return goes down.
    Ask({{"cmd", "step"}, {"frames", 1}});
    Ask({{"cmd", "key"}, {"name", "Return"}, {"down", true}});
    Ask({{"cmd", "step"}, {"frames", 2}});
    Ask({{"cmd", "key"}, {"name", "Return"}, {"down", false}});

    EXPECT_FALSE(Ask({{"cmd", "sdk.console"}})["open"].get<bool>());
    const json raises = Ask({{"cmd", "sdk.heard"}, {"event", "AdvertisingShowInterstitial"}})["raises"];
    // Return stays down for two frames, yet the line must be submitted once.
    ASSERT_EQ(raises.size(), 1u) << raises.dump();
    EXPECT_EQ(raises[0]["record"], "ConsoleCommandParams");
    // The first word of the line selects the event and the rest become parameters, kept as
    // strings: "true" does not turn into a boolean.
    EXPECT_EQ(raises[0]["parameters"], json::array({"true"}));
}

TEST_F(ConsoleAutomationTest, CommandsCheckTheirRequests) {
    EXPECT_FALSE(engine::Automation::Handle({{"cmd", "sdk.heard"}, {"event", "NeverListened"}})["ok"].get<bool>());
    EXPECT_FALSE(engine::Automation::Handle({{"cmd", "sdk.listen"}})["ok"].get<bool>());
    // The parameter list becomes the JSON array [1]; a number is refused where a string is
    // expected.
    EXPECT_FALSE(engine::Automation::Handle({{"cmd", "sdk.raise"}, {"event", "X"}, {"parameters", {1}}})["ok"].get<bool>());
    Ask({{"cmd", "sdk.listen"}, {"event", "X"}});
    Ask({{"cmd", "sdk.raise"}, {"event", "X"}, {"parameters", {"a", ""}}});
    // The clear flag takes effect after the answer is put together: this request still returns the
    // raise, and the next one finds an empty list.
    const json raises = Ask({{"cmd", "sdk.heard"}, {"event", "X"}, {"clear", true}})["raises"];
    ASSERT_EQ(raises.size(), 1u);
    EXPECT_EQ(raises[0]["parameters"], json::array({"a", ""}));
    EXPECT_TRUE(Ask({{"cmd", "sdk.heard"}, {"event", "X"}})["raises"].empty());
}

}  // namespace
