/*
 * Drives text fields the way a user does: clicks, typed text and edit keys go through the event
 * system, which hands them to the focused field. Listeners on the main field record changes,
 * submits and ended edits for the tests to compare. The label and its caret layout are refreshed
 * in LateUpdate, so a test calls that by hand before it reads the label or relies on caret
 * positions.
 */
#include "UiTestScene.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

class UiInputFields : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        canvas = MakeCanvas("Canvas", 0);
        field = MakeField("Field", 100, 500, 600, 70);
        // The listeners write into this fixture's members, so those must exist for as long as the
        // field can raise events.
        field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([&](const std::string& s) { endEdits.push_back(s); });
        field->onSubmit.AddListener([&](const std::string& s) { submits.push_back(s); });
    }
    // The image is the click target and carries the InputField. Its text child is inset by 5 on
    // each side and does not take raycasts, so a click on the letters still reaches the field.
    InputField* MakeField(const std::string& name, float x, float y, float w, float h) {
        Image* bg = MakeImage(name, canvas->transform(), x, y, w, h);
        GameObject* textGo = CreateUiObject("Text", bg->transform());
        auto* rt = textGo->GetComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->SetOffsetMin({5, 5});
        rt->SetOffsetMax({-5, -5});
        auto* text = textGo->AddComponent<Text>();
        text->fontSize = 40;
        text->raycastTarget = false;
        auto* f = bg->gameObject()->AddComponent<InputField>();
        f->textComponent = text;
        return f;
    }
    void Type(const std::string& s) { events->SendText(s); }
    void Key(EditKey k, bool shift = false) { events->SendEditKey(KeyEventData{k, shift, false}); }

    Canvas* canvas = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes, endEdits, submits;
    std::string command;
};

TEST_F(UiInputFields, TypingEditingAndEndEdit) {
    // Sets the text without raising onValueChanged, so the recorded changes come from typing
    // alone.
    field->SetTextWithoutNotify("old");
    EXPECT_TRUE(events->Click(field->gameObject()));
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(field->selectedText(), "old");  // focusing selects everything
    // The whole text is selected after the click, so typing replaces "old" instead of adding to
    // it.
    Type("Hi");
    EXPECT_EQ(field->text(), "Hi");
    Type(" there");
    Key(EditKey::Left);
    Key(EditKey::Left);
    Key(EditKey::Backspace);  // removes the 'e' before "re"
    EXPECT_EQ(field->text(), "Hi thre");
    Key(EditKey::Home);
    Key(EditKey::Delete);
    EXPECT_EQ(field->text(), "i thre");
    Key(EditKey::End);
    // Shift extends a selection back from the end of "i thre" over "re"; typing "ee" then replaces
    // it and gives "i thee".
    Key(EditKey::Left, true);
    Key(EditKey::Left, true);
    EXPECT_EQ(field->selectedText(), "re");
    Type("ee");
    EXPECT_EQ(field->text(), "i thee");
    EXPECT_EQ(changes.back(), "i thee");
    EXPECT_TRUE(endEdits.empty());

    // The label shows the text; Return ends the edit, submitting first.
    field->LateUpdate();
    EXPECT_EQ(field->textComponent->text, "i thee");
    Key(EditKey::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submits, std::vector<std::string>{"i thee"});
    EXPECT_EQ(endEdits, std::vector<std::string>{"i thee"});
    Type("x");  // not focused any more
    EXPECT_EQ(field->text(), "i thee");
}

TEST_F(UiInputFields, EscapeRestoresAndClickingElsewhereEndsTheEdit) {
    field->SetTextWithoutNotify("keep");
    events->Click(field->gameObject());
    Type("changed");
    // Escape goes back to the text the field had when it gained focus. The edit still ends, and
    // its listener receives the restored "keep".
    Key(EditKey::Escape);
    EXPECT_EQ(field->text(), "keep");
    EXPECT_EQ(endEdits, std::vector<std::string>{"keep"});

    events->Click(field->gameObject());
    // Focusing has selected everything, so End is needed to drop the selection; otherwise "er"
    // would replace "keep".
    Key(EditKey::End);
    Type("er");
    events->Click(Vector2(1800, 50));  // nothing there: the field loses focus
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(endEdits.back(), "keeper");
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(UiInputFields, ClickPlacesTheCaretAndDragSelects) {
    field->SetTextWithoutNotify("abcdef");
    // The first click only focuses and selects all; a click places the caret once the field has
    // focus.
    events->Click(field->gameObject());  // focus (selects all)
    field->LateUpdate();
    const TextLayout& l = field->textComponent->layout();
    auto* rt = field->textComponent->rectTransform();
    // Caret stop i lies before character i, so stop 3 is between "c" and "d". Half the caret
    // height is added to aim at the middle of the line, not its edge.
    auto screenOfCaret = [&](int i) {
        const CaretStop& c = l.carets[static_cast<size_t>(i)];
        return rt->localToScreen().Apply(c.position + Vector2(0, c.height * 0.5f));
    };
    events->Click(screenOfCaret(3) + Vector2(1, 0));
    EXPECT_EQ(field->caretPosition(), 3);
    EXPECT_EQ(field->selectedText(), "");
    // From stop 1 to stop 4 the drag covers characters 1, 2 and 3, which are "bcd".
    events->Drag(screenOfCaret(1), screenOfCaret(4), 3);
    EXPECT_EQ(field->selectedText(), "bcd");
}

TEST_F(UiInputFields, ContentTypesLimitsAndMasking) {
    struct Case { InputField::ContentType type; const char* typed; const char* expected; };
    // Characters that do not fit are dropped one by one and the rest is kept. In "-12a-3.5" only
    // the leading minus may stay, which leaves "-1235"; in "3.1.4,1" the second point and the
    // comma go, which leaves "3.141".
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a-3.5", "-1235"},
        {InputField::ContentType::DecimalNumber, "3.1.4,1", "3.141"},
        {InputField::ContentType::Alphanumeric, "ab_c 1!2", "abc12"},
        {InputField::ContentType::Pin, "12ab34", "1234"},
        {InputField::ContentType::EmailAddress, "a b@c@d.e", "ab@cd.e"},
        {InputField::ContentType::Standard, "tab\there\x01", "tabhere"},
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        field->SetTextWithoutNotify("");
        events->Click(field->gameObject());
        Type(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed;
        // Ends the edit so that the next round's click starts a new one under the next content
        // type.
        Key(EditKey::Return);
    }
    field->contentType = InputField::ContentType::Standard;
    // "Grüße" is 5 characters but 7 bytes in UTF-8; a limit in bytes would cut through the "ß".
    field->characterLimit = 5;
    field->SetTextWithoutNotify("");
    events->Click(field->gameObject());
    Type("Grüße aus");  // counted in characters, not bytes
    EXPECT_EQ(field->text(), "Grüße");
    Key(EditKey::Return);

    // Zero means no limit: "secret" has 6 characters and is kept whole, although the limit was 5
    // before.
    field->characterLimit = 0;
    field->contentType = InputField::ContentType::Password;
    field->SetText("secret");
    field->LateUpdate();
    // The label gets one star for each character, while text() still returns the real content.
    EXPECT_EQ(field->textComponent->text, "******");
    EXPECT_EQ(field->text(), "secret");
    events->Click(field->gameObject());
    // A known value, so that a copy from the password field would be noticed.
    InputField::SetClipboard("untouched");
    Key(EditKey::SelectAll);
    Key(EditKey::Copy);  // passwords never reach the clipboard
    EXPECT_EQ(InputField::GetClipboard(), "untouched");
}

TEST_F(UiInputFields, ClipboardAndMultiLine) {
    events->Click(field->gameObject());
    Type("copy me");
    Key(EditKey::SelectAll);
    Key(EditKey::Cut);
    EXPECT_EQ(field->text(), "");
    Key(EditKey::Paste);
    // The caret ends up behind the pasted text, so the second paste adds to the first.
    Key(EditKey::Paste);
    EXPECT_EQ(field->text(), "copy mecopy me");
    Key(EditKey::Return);

    InputField* notes = MakeField("Notes", 100, 100, 600, 300);
    // With this line type Return inserts a line break and the field keeps its focus.
    notes->lineType = InputField::LineType::MultiLineNewline;
    events->Click(notes->gameObject());
    Type("one");
    Key(EditKey::Return);
    Type("two\r\nthree");
    EXPECT_EQ(notes->text(), "one\ntwo\n\nthree");
    EXPECT_TRUE(notes->isFocused());
    // Moving up goes by laid-out lines, so the layout must match the new text first.
    notes->LateUpdate();
    Key(EditKey::Up);
    Key(EditKey::Up);
    Key(EditKey::Up);
    // The text has four lines, so three steps up from the last reach the first. "one" covers caret
    // positions 0 to 3, hence less than 4.
    EXPECT_LT(notes->caretPosition(), 4);  // back on the first line
}

TEST_F(UiInputFields, ConsoleStyleFocusByCodeAndEndEditOnReturn) {
    InputField* console = MakeField("InputFieldObject", 50, 900, 1800, 70);
    // A focused field that goes away ends its edit too, so the listener outlives the test body.
    console->onEndEdit.AddListener([this](const std::string& s) { command = s; });
    // Focusing from code must also make the field the event system's selected object, or typed
    // text would not reach it.
    console->ActivateInputField();
    EXPECT_TRUE(console->isFocused());
    EXPECT_EQ(events->currentSelectedGameObject(), console->gameObject());
    Type("AdvertisingShowInterstitial true");
    Key(EditKey::KeypadEnter);
    EXPECT_EQ(command, "AdvertisingShowInterstitial true");
    // A long single line scrolls so the caret stays in view.
    console->ActivateInputField();
    // Drops any selection left by activation, so the new text follows the old command.
    Key(EditKey::End);
    // 40 * 10 = 400 more characters, far too many for the field's width.
    for (int i = 0; i < 40; ++i) Type("wide text ");
    console->LateUpdate();
    EXPECT_GT(console->drawStart(), 0);
    // The label holds only the part in view, while text() returns everything.
    EXPECT_LT(console->textComponent->text.size(), console->text().size());
}

}  // namespace
