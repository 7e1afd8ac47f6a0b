/*
 * Checks the text console that turns a typed line into a bus event: the first word names the event
 * and the remaining words travel in a ConsoleCommandParams record. The tests hand lines straight
 * to ProcessCommand or type them through the pointer system into the focused field. Processing a
 * line closes the console, while closing it by other means must run nothing. Console and bus are
 * both static, so the fixture clears them between tests.
 */
#include "sdk/core/CommandConsole.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/core/EventSystem.h"

#include <gtest/gtest.h>

using namespace Ostrel::Core;

namespace {

class CommandConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { EventSystem::Reset(); }
    void TearDown() override {
        CommandConsole::CloseConsole();
        // Listeners here capture locals of the test body by reference, so none may stay registered
        // once the test is over.
        EventSystem::Reset();
        engine::SceneManager::Reset();
    }
};

TEST(CommandConsoleSplit, EverySpaceSplits) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(CommandConsole::SplitAtSpaces("a b"), (Words{"a", "b"}));
    // Each space separates, so n spaces always give n + 1 words, some of them empty; a single
    // space alone gives two. A tab is an ordinary character.
    EXPECT_EQ(CommandConsole::SplitAtSpaces("a  b"), (Words{"a", "", "b"}));
    EXPECT_EQ(CommandConsole::SplitAtSpaces(" a "), (Words{"", "a", ""}));
    EXPECT_EQ(CommandConsole::SplitAtSpaces("a\tb"), (Words{"a\tb"}));
    EXPECT_EQ(CommandConsole::SplitAtSpaces(" "), (Words{"", ""}));
}

TEST_F(CommandConsoleTest, EnteredLineRaisesItsEventAndCloses) {
    std::vector<std::string> received;
    int calls = 0;
    // Registered through the enum but raised by its typed name, so the two have to lead to the
    // same event.
    EventSystem::RegisterEventListener(OstrelEvent::AdvertisingShowInterstitial,
                                       EventCallback::Bind(this, "record", [&](const EventArgs* args) {
                                           ++calls;
                                           // EventArgsAs gives null for another kind of record.
                                           // The words are copied out because the record belongs
                                           // to the caller.
                                           if (auto* p = EventArgsAs<ConsoleCommandParams>(args)) received = p->m_parameters;
                                       }));
    CommandConsole::Show();
    ASSERT_TRUE(CommandConsole::IsOpen());
    CommandConsole::ProcessCommand("AdvertisingShowInterstitial true");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, std::vector<std::string>{"true"});
    EXPECT_FALSE(CommandConsole::IsOpen());
}

TEST_F(CommandConsoleTest, EmptyLineOnlyClosesAndOddLinesAreHarmless) {
    int calls = 0;
    EventSystem::RegisterEventListener("", EventCallback::Bind(this, "empty", [&](const EventArgs*) { ++calls; }));
    CommandConsole::Show();
    CommandConsole::ProcessCommand("");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(CommandConsole::IsOpen());

    // Splits into an empty word, "leading" and "space". The console is already closed here, so
    // ProcessCommand has to work without an overlay.
    CommandConsole::ProcessCommand(" leading space");  // the event name is the empty first word
    EXPECT_EQ(calls, 1);
    CommandConsole::ProcessCommand("NoSuchEvent 1 2");
    // Naming an unknown event must not create it as a side effect.
    EXPECT_FALSE(EventSystem::IsEventRegistered("NoSuchEvent"));
}

TEST_F(CommandConsoleTest, ShowingTwiceMakesOneConsole) {
    CommandConsole::Show();
    engine::GameObject* first = CommandConsole::consoleCanvasObject.get();
    CommandConsole::Show();
    // The same object as before: a second Show keeps the open console instead of stacking another
    // canvas on it.
    EXPECT_EQ(CommandConsole::consoleCanvasObject.get(), first);
}

TEST_F(CommandConsoleTest, CommandNamingTheEventBeingRaisedIsLoggedNotThrown) {
    EventSystem::RegisterEventListener("Loop", EventCallback::Bind(this, "loop", [](const EventArgs*) {
                                           // The listener runs while Loop is being raised, so the
                                           // command asks the bus to raise an event inside itself.
                                           // The console has to turn the refusal into an Error
                                           // log, or the exception would pass through the listener
                                           // to the first caller.
                                           CommandConsole::ProcessCommand("Loop again");
                                       }));
    engine::LogCapture capture;
    EXPECT_NO_THROW(EventSystem::CallEvent("Loop"));
    EXPECT_TRUE(capture.Contains("re-enter", engine::LogLevel::Error));
}

TEST_F(CommandConsoleTest, OverlaySitsAcrossTheTopWithTheFocus) {
    CommandConsole::Show();
    engine::GameObject* root = CommandConsole::consoleCanvasObject.get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "ConsoleObjects");
    auto* canvas = root->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // One above the simulated ads, whose canvas uses an offset of 10, so the console stays
    // reachable over a full-screen ad.
    EXPECT_EQ(canvas->sortingOrder, engine::ui::Canvas::kSystemOverlayOrder + 11);
    EXPECT_NE(root->GetComponent<engine::ui::PointerEventSystem>(), nullptr);  // there was none

    engine::ui::RectTransform* rect = CommandConsole::inputFieldRectTransform.get();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->gameObject()->name(), "InputFieldObject");
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0, 1));
    EXPECT_EQ(rect->anchorMax, engine::Vector2(1, 1));
    // The anchors span the whole top edge, so the offsets are margins: 50 units free on the left
    // and right, the top 65 units below the edge, and a height of 135 - 65 = 70.
    EXPECT_EQ(rect->offsetMin(), engine::Vector2(50, -135));
    EXPECT_EQ(rect->offsetMax(), engine::Vector2(-50, -65));

    engine::ui::InputField* field = CommandConsole::inputField.get();
    ASSERT_NE(field, nullptr);
    // Focus from the start lets text reach the field without a tap first; the typing tests rely on
    // that.
    EXPECT_TRUE(field->isFocused());
    engine::ui::Text* text = field->textComponent.get();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->gameObject()->name(), "Text");
    EXPECT_EQ(text->fontSize, 52);
    EXPECT_FALSE(text->supportRichText);
    EXPECT_EQ(text->color, engine::Color::black());
    EXPECT_EQ(text->fontName(), "Arial.ttf");
    auto* textRect = text->GetComponent<engine::ui::RectTransform>();
    EXPECT_EQ(textRect->offsetMin(), engine::Vector2(5, 5));
    EXPECT_EQ(textRect->offsetMax(), engine::Vector2(-5, -5));
}

TEST_F(CommandConsoleTest, TypedLineRunsWhenTheEditEnds) {
    std::vector<std::string> received;
    EventSystem::RegisterEventListener("OnLevelStart", EventCallback::Bind(this, "level", [&](const EventArgs* a) {
                                           if (auto* p = EventArgsAs<ConsoleCommandParams>(a)) received = p->m_parameters;
                                       }));
    CommandConsole::Show();
    auto* events = engine::ui::PointerEventSystem::current();
    ASSERT_NE(events, nullptr);
    events->SendText("OnLevelStart  bay");
    events->SendEditKey(engine::ui::EditKey::Return);
    // The two spaces leave an empty word between the event name and "bay", and it is passed on as
    // a parameter, not skipped.
    EXPECT_EQ(received, (std::vector<std::string>{"", "bay"}));
    EXPECT_FALSE(CommandConsole::IsOpen());
}

TEST_F(CommandConsoleTest, ClosingFromElsewhereRunsNothing) {
    int calls = 0;
    EventSystem::RegisterEventListener("Typed", EventCallback::Bind(this, "typed", [&](const EventArgs*) { ++calls; }));
    CommandConsole::Show();
    // The text names an event that has a listener, so if closing were taken for the end of an
    // edit, the count would become 1.
    engine::ui::PointerEventSystem::current()->SendText("Typed");
    CommandConsole::CloseConsole();
    // The field is destroyed only at the end of the frame, and losing it could still end the edit,
    // so the count is read after the tick.
    engine::FrameLoop::Tick();  // the objects go at the end of the frame
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(CommandConsole::IsOpen());
}

}  // namespace
