#pragma once
// A one-line (or multi-line) text entry. A click or ActivateInputField focuses it;
// typed text and editing keys then change it (with a caret and a selection);
// Return (single line) or losing focus ends the edit and calls onEndEdit; Escape
// restores the text it had and ends the edit too.
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace engine::ui {

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IUpdateSelectedHandler,
                   public ITextInputHandler,
                   public ISubmitHandler {
public:
    enum class ContentType {
        Standard = 0, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;  // 0 = no limit (counted in characters, not bytes)
    bool readOnly = false;
    bool onFocusSelectAll = true;
    float caretBlinkRate = 0.85f;  // blinks per second; 0 = steady
    int caretWidth = 1;            // pixels
    Color caretColor = Color::FromBytes(50, 50, 50);
    Color selectionColor = Color::FromBytes(168, 206, 255, 192);
    char32_t asteriskChar = U'*';

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    const std::string& text() const { return m_text; }
    /// Replaces the text (validated and cut to the limit) and tells onValueChanged.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return m_focused; }
    bool multiLine() const { return lineType != LineType::SingleLine; }
    /// Focuses the field (and selects it, so the keyboard reaches it).
    void ActivateInputField();
    /// Ends editing: onEndEdit runs with the text.
    void DeactivateInputField();

    /// Caret and selection as character indices (anchor = where the selection started).
    int caretPosition() const { return m_caret; }
    void SetCaretPosition(int index);
    int selectionAnchorPosition() const { return m_anchor; }
    void SetSelection(int anchor, int caret);
    std::string selectedText() const;
    /// Whether the caret is drawn this frame (blinking).
    bool caretVisible() const;
    /// First character shown when a long single line scrolls.
    int drawStart() const { return m_drawStart; }

    // --- events ---
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnTextInput(const std::string& utf8) override;
    void OnEditKey(const KeyEventData& key) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<InputField>& t);

    /// The clipboard cut, copy and paste use (the system one when a window runs).
    static std::string GetClipboard();
    static void SetClipboard(const std::string& text);

private:
    void SetChars(std::u32string chars, bool notify);
    /// Keeps only what the content type allows when inserted at `at` into `current`.
    std::u32string Validate(const std::u32string& current, int at, std::u32string_view insert) const;
    void Insert(std::u32string_view insert);
    void DeleteSelection();
    bool hasSelection() const { return m_anchor != m_caret; }
    void MoveCaret(int to, bool extend);
    int CaretFromScreen(Vector2 screenPoint);
    int LineMove(int direction);
    std::u32string DisplayChars() const;
    void UpdateLabel();
    void EnsureCaretGraphic();
    void ResetBlink();

    std::string m_text;
    std::u32string m_chars;
    std::u32string m_original;
    bool m_focused = false;
    int m_caret = 0;
    int m_anchor = 0;
    int m_drawStart = 0;
    int m_drawEnd = 0;
    float m_blinkStart = 0;
    friend class InputFieldCaret;
};

/// Draws the caret and selection of the InputField above it (made by the field).
class InputFieldCaret : public Graphic {
public:
    InputFieldCaret() { raycastTarget = false; }
    void PopulateMesh(UiMesh& mesh, const Rect& rect, const MeshContext& context) override;
    static void Reflect(TypeBuilder<InputFieldCaret>& t);
};

}  // namespace engine::ui

#include "engine/serialize/EnumNames.h"
ENGINE_ENUM_NAMES(engine::ui::InputField::ContentType,
                  {engine::ui::InputField::ContentType::Standard, "Standard"},
                  {engine::ui::InputField::ContentType::Autocorrected, "Autocorrected"},
                  {engine::ui::InputField::ContentType::IntegerNumber, "IntegerNumber"},
                  {engine::ui::InputField::ContentType::DecimalNumber, "DecimalNumber"},
                  {engine::ui::InputField::ContentType::Alphanumeric, "Alphanumeric"},
                  {engine::ui::InputField::ContentType::Name, "Name"},
                  {engine::ui::InputField::ContentType::EmailAddress, "EmailAddress"},
                  {engine::ui::InputField::ContentType::Password, "Password"},
                  {engine::ui::InputField::ContentType::Pin, "Pin"})
ENGINE_ENUM_NAMES(engine::ui::InputField::LineType, {engine::ui::InputField::LineType::SingleLine, "SingleLine"},
                  {engine::ui::InputField::LineType::MultiLineSubmit, "MultiLineSubmit"},
                  {engine::ui::InputField::LineType::MultiLineNewline, "MultiLineNewline"})
