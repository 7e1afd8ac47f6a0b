/*
 * Implements an editable text field and the graphic that draws its caret and selection. Typed,
 * pasted and assigned text passes through one validation step into a UTF-32 character array, with
 * a UTF-8 copy kept beside it for callers and events. Caret and anchor are indices into that
 * array, and the span between them is the selection. Edits change only this state; once a frame
 * LateUpdate pushes the visible slice into the Text component. Its layout then serves mouse hits,
 * line moves and caret drawing, so indices must be shifted by m_drawStart whenever they cross
 * between the full text and the layout.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Letters beyond ASCII count as letters too (names and words in any language).
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }

// The static local is shared by all fields, so copy and paste between them work even without SDL
// video.
std::string& FallbackClipboard() {
    static std::string clip;
    return clip;
}
}  // namespace

// --- clipboard ---------------------------------------------------------------

std::string InputField::GetClipboard() {
    // SDL's clipboard needs the video subsystem. When that is not running, or the system clipboard
    // holds no text, the last text given to SetClipboard is returned instead.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        // SDL hands over ownership of the buffer, so it is freed here, after the copy into s.
        SDL_free(t);
        return s;
    }
    return FallbackClipboard();
}

void InputField::SetClipboard(const std::string& text) {
    FallbackClipboard() = text;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

// --- text --------------------------------------------------------------------

std::u32string InputField::Validate(const std::u32string& current, int at, std::u32string_view insert) const {
    // Builds the accepted part of insert one character at a time. Refused characters are dropped
    // and the rest go on, so one bad character does not reject a whole paste.
    std::u32string out;
    // Looks in the existing text and in what was accepted so far, so a single '-', '.' or '@'
    // holds within one paste too: "1.2.3" in a decimal field becomes "1.23".
    auto has = [&](char32_t c) {
        return current.find(c) != std::u32string::npos || out.find(c) != std::u32string::npos;
    };
    for (char32_t c : insert) {
        // The limit counts the text already there plus what was accepted: with limit 5 and "abc"
        // present, inserting "xyz" yields "xy".
        if (characterLimit > 0 && static_cast<int>(current.size() + out.size()) >= characterLimit) break;
        if (c == U'\r') c = U'\n';
        if (c == U'\n') {
            // Line breaks survive only in MultiLineNewline; elsewhere they are skipped, so pasting
            // "a\nb" gives "ab".
            if (lineType != LineType::MultiLineNewline) continue;
        } else if (c < 0x20 || c == 0x7F) {
            continue;  // control characters never enter the text
        }
        // Position the character would take in the final text. It counts accepted characters only,
        // so "x-5" inserted at 0 of an empty integer field still yields "-5".
        int pos = at + static_cast<int>(out.size());
        bool ok = true;
        switch (contentType) {
            case ContentType::IntegerNumber:
                ok = IsDigit(c) || (c == U'-' && pos == 0 && !has(U'-'));
                break;
            case ContentType::DecimalNumber:
                // A comma is stored as a point, so "1,5" becomes "1.5" and the check for a second
                // point covers both.
                if (c == U',') c = U'.';
                ok = IsDigit(c) || (c == U'-' && pos == 0 && !has(U'-')) || (c == U'.' && !has(U'.'));
                break;
            case ContentType::Pin:
                ok = IsDigit(c);
                break;
            case ContentType::Alphanumeric:
                ok = IsDigit(c) || IsLetter(c);
                break;
            case ContentType::Name:
                ok = IsLetter(c) || c == U' ' || c == U'\'' || c == U'-';
                break;
            case ContentType::EmailAddress:
                ok = IsDigit(c) || IsAsciiLetter(c) || (c == U'@' && !has(U'@')) ||
                     std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.").find(c) != std::u32string_view::npos;
                break;
            default:
                break;
        }
        if (ok) out.push_back(c);
    }
    return out;
}

void InputField::SetChars(std::u32string chars, bool notify) {
    // The whole text is validated again from empty, which catches what a check of the insertion
    // alone lets through. Typing 1 before "-5" gives "1-5", where the minus is no longer first, so
    // "15" is stored.
    std::u32string valid = Validate(U"", 0, chars);
    // Unchanged text raises no event and leaves caret and anchor untouched.
    if (valid == m_chars) return;
    m_chars = std::move(valid);
    m_text = EncodeUtf8(m_chars);
    int n = static_cast<int>(m_chars.size());
    // Shorter text could leave both indices past the end, so they are clamped before listeners
    // run.
    m_caret = std::clamp(m_caret, 0, n);
    m_anchor = std::clamp(m_anchor, 0, n);
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::SetText(const std::string& value) {
    SetChars(DecodeUtf8(value), true);
    // While editing, the caret stays where it was, merely clamped; an unfocused field puts it at
    // the end.
    if (!m_focused) m_caret = m_anchor = static_cast<int>(m_chars.size());
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    SetChars(DecodeUtf8(value), false);
    if (!m_focused) m_caret = m_anchor = static_cast<int>(m_chars.size());
}

void InputField::DeleteSelection() {
    // The anchor may lie on either side of the caret, so the two are sorted first. Backspace and
    // Delete use this as well, by moving the anchor one character away. The readOnly check is left
    // to the callers.
    int a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    std::u32string next = m_chars;
    next.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    // Set before SetChars, so listeners of onValueChanged see the caret already at the cut.
    m_caret = m_anchor = a;
    SetChars(std::move(next), true);
}

void InputField::Insert(std::u32string_view insert) {
    if (readOnly) return;
    std::u32string base = m_chars;
    int a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    // The selection is taken out before validating, so its characters do not count against the
    // limit or as an existing '-' or '.'. A full field with everything selected can therefore
    // still be typed over.
    base.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    std::u32string accepted = Validate(base, a, insert);
    // Only when nothing was accepted and nothing was selected is there no change to make; a
    // selection is removed even if the insertion is refused.
    if (accepted.empty() && a == b) return;
    base.insert(static_cast<size_t>(a), accepted);
    m_caret = m_anchor = a + static_cast<int>(accepted.size());
    SetChars(std::move(base), true);
    ResetBlink();
}

std::string InputField::selectedText() const {
    int a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    return EncodeUtf8(std::u32string_view(m_chars).substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

void InputField::SetCaretPosition(int index) {
    m_caret = m_anchor = std::clamp(index, 0, static_cast<int>(m_chars.size()));
    ResetBlink();
}

void InputField::SetSelection(int anchor, int caret) {
    int n = static_cast<int>(m_chars.size());
    m_anchor = std::clamp(anchor, 0, n);
    m_caret = std::clamp(caret, 0, n);
    ResetBlink();
}

void InputField::MoveCaret(int to, bool extend) {
    m_caret = std::clamp(to, 0, static_cast<int>(m_chars.size()));
    // Without extend the anchor follows and the selection collapses; with it the anchor stays and
    // the selection grows or shrinks.
    if (!extend) m_anchor = m_caret;
    ResetBlink();
}

// Restarts the blink at its visible half, so the caret shows right after each move or edit.
// Unscaled time keeps it independent of the game's time scale.
void InputField::ResetBlink() { m_blinkStart = Time::unscaledTime(); }

bool InputField::caretVisible() const {
    if (!m_focused) return false;
    if (caretBlinkRate <= 0) return true;
    // Visible for the first half of each period: a rate of 2 gives 0.5 s, on for 0.25 s and off
    // for 0.25 s. The early return above keeps a rate of zero out of the division.
    float period = 1.0f / caretBlinkRate;
    return std::fmod(Time::unscaledTime() - m_blinkStart, period) < period * 0.5f;
}

// --- focus -------------------------------------------------------------------

void InputField::ActivateInputField() {
    if (m_focused || !isActiveAndEnabled() || !IsInteractable()) return;
    // Set before Select() below, because OnSelect calls this method again and must return at the
    // first check rather than take a new snapshot.
    m_focused = true;
    // The text Escape goes back to.
    m_original = m_chars;
    int n = static_cast<int>(m_chars.size());
    m_caret = n;
    m_anchor = onFocusSelectAll ? 0 : n;
    m_drawStart = 0;
    ResetBlink();
    EnsureCaretGraphic();
    Select();  // the keyboard goes to the selected object
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before onEndEdit runs, so a listener that causes another deactivation returns at
    // once and the event is not raised twice.
    m_focused = false;
    m_anchor = m_caret;
    m_drawStart = 0;
    // Refreshed now rather than in the next LateUpdate, since OnDisable also comes through here.
    // With focus gone, the label holds the full text again.
    UpdateLabel();
    onEndEdit.Invoke(m_text);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

// --- pointer -----------------------------------------------------------------

int InputField::CaretFromScreen(Vector2 screenPoint) {
    Text* tc = textComponent.get();
    if (!tc) return m_caret;
    auto* rt = tc->rectTransform();
    auto local = rt ? rt->ScreenToLocal(screenPoint) : std::nullopt;
    if (!local) return m_caret;
    // The layout holds only the visible slice, so its index is shifted by the scroll start: with
    // m_drawStart 5, a hit on caret 2 means character 7. Without a text component or a local
    // point, the caret stays where it is.
    int index = tc->layout().CaretIndexAt(*local) + m_drawStart;
    return std::clamp(index, 0, static_cast<int>(m_chars.size()));
}

void InputField::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // Read before the base call, which may focus the field. A press that focuses keeps the
    // selection made by ActivateInputField; only a press on an already focused field places the
    // caret.
    bool wasFocused = m_focused;
    Selectable::OnPointerDown(e);  // selects, which focuses
    if (!IsInteractable()) return;
    ActivateInputField();
    if (wasFocused) {
        int at = CaretFromScreen(e.position);
        m_caret = at;
        m_anchor = at;
        ResetBlink();
    }
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnBeginDrag(PointerEventData& e) { OnDrag(e); }

void InputField::OnDrag(PointerEventData& e) {
    if (!m_focused || e.button != PointerButton::Left) return;
    // Moves the caret alone; the anchor stays where it was, so the span between them becomes the
    // selection.
    m_caret = CaretFromScreen(e.position);
    ResetBlink();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnSubmit(BaseEventData&) { ActivateInputField(); }

void InputField::OnUpdateSelected(BaseEventData&) {}

// --- keyboard ----------------------------------------------------------------

void InputField::OnTextInput(const std::string& utf8) {
    if (!m_focused) return;
    Insert(DecodeUtf8(utf8));
}

int InputField::LineMove(int direction) {
    Text* tc = textComponent.get();
    int n = static_cast<int>(m_chars.size());
    // On a single line, Up goes to the start of the text and Down to its end.
    if (!tc || !multiLine()) return direction < 0 ? 0 : n;
    const TextLayout& l = tc->layout();
    int index = m_caret - m_drawStart;
    // The layout dates from the last label update and may not cover the caret yet; staying put
    // avoids reading past its carets.
    if (index < 0 || index >= static_cast<int>(l.carets.size())) return m_caret;
    const CaretStop& c = l.carets[index];
    int line = c.line + direction;
    if (c.line < 0 || line < 0) return 0;
    if (line >= static_cast<int>(l.lines.size())) return n;
    // Keeps the caret's x and takes y from the target line, then lets the layout find the nearest
    // stop. Moving above the first line gives 0, below the last gives the text's end.
    Vector2 target{c.position.x, l.lines[line].baseline + 1.0f};
    return std::clamp(l.CaretIndexAt(target) + m_drawStart, 0, n);
}

void InputField::OnEditKey(const KeyEventData& k) {
    if (!m_focused) {
        // Return ended the last edit but may have left the object selected, so pressing it again
        // starts a new one.
        if (k.key == EditKey::Return || k.key == EditKey::KeypadEnter) ActivateInputField();
        return;
    }
    const int n = static_cast<int>(m_chars.size());
    // Copy and Cut refuse these types, since selectedText returns the real characters and not the
    // asterisks.
    const bool secret = contentType == ContentType::Password || contentType == ContentType::Pin;
    switch (k.key) {
        case EditKey::Backspace:
            if (readOnly) break;
            if (hasSelection()) DeleteSelection();
            else if (m_caret > 0) { m_anchor = m_caret - 1; DeleteSelection(); }
            ResetBlink();
            break;
        case EditKey::Delete:
            if (readOnly) break;
            if (hasSelection()) DeleteSelection();
            else if (m_caret < n) { m_anchor = m_caret + 1; DeleteSelection(); }
            ResetBlink();
            break;
        case EditKey::Left:
            // Without shift, an existing selection collapses to its left edge instead of moving
            // one step: with 2 to 6 selected, Left goes to 2 and Right to 6.
            if (hasSelection() && !k.shift) MoveCaret(std::min(m_anchor, m_caret), false);
            else MoveCaret(m_caret - 1, k.shift);
            break;
        case EditKey::Right:
            if (hasSelection() && !k.shift) MoveCaret(std::max(m_anchor, m_caret), false);
            else MoveCaret(m_caret + 1, k.shift);
            break;
        case EditKey::Home: MoveCaret(0, k.shift); break;
        case EditKey::End: MoveCaret(n, k.shift); break;
        case EditKey::Up: MoveCaret(LineMove(-1), k.shift); break;
        case EditKey::Down: MoveCaret(LineMove(+1), k.shift); break;
        case EditKey::Return:
        case EditKey::KeypadEnter:
            if (lineType == LineType::MultiLineNewline) {
                Insert(U"\n");
            } else {
                // onSubmit runs while the field is still focused, and onEndEdit follows from the
                // deactivation. MultiLineSubmit takes this branch too.
                onSubmit.Invoke(m_text);
                DeactivateInputField();
            }
            break;
        case EditKey::Escape: {
            // Cancelling puts the text back the way it was when editing began.
            bool changed = m_chars != m_original;
            // The snapshot came from m_chars, so it is put back without validation. Listeners get
            // onValueChanged, if the text differs, and then onEndEdit with the restored text.
            m_chars = m_original;
            m_text = EncodeUtf8(m_chars);
            m_caret = m_anchor = static_cast<int>(m_chars.size());
            if (changed) onValueChanged.Invoke(m_text);
            DeactivateInputField();
            break;
        }
        case EditKey::SelectAll: SetSelection(0, n); break;
        case EditKey::Copy:
            if (!secret && hasSelection()) SetClipboard(selectedText());
            break;
        case EditKey::Cut:
            if (!secret && hasSelection() && !readOnly) {
                SetClipboard(selectedText());
                DeleteSelection();
            }
            break;
        case EditKey::Paste:
            // Insert checks readOnly, the content type, line breaks and the limit, so pasted text
            // obeys the same rules as typed text.
            Insert(DecodeUtf8(GetClipboard()));
            break;
        case EditKey::Tab:
        case EditKey::None:
            break;
    }
}

// --- drawing -----------------------------------------------------------------

std::u32string InputField::DisplayChars() const {
    if (contentType == ContentType::Password || contentType == ContentType::Pin)
        return std::u32string(m_chars.size(), asteriskChar);
    return m_chars;
}

void InputField::UpdateLabel() {
    // The placeholder depends on the text alone, so it stays visible in a focused field until
    // something is entered.
    if (Graphic* p = placeholder.get()) p->SetEnabled(m_chars.empty());
    Text* tc = textComponent.get();
    if (!tc) return;
    tc->supportRichText = false;  // what people type is shown as typed
    std::u32string shown = DisplayChars();
    const int n = static_cast<int>(shown.size());
    if (!multiLine() && m_focused && n > 0) {
        // Scroll a long single line so the caret stays in view.
        Canvas* c = tc->canvas();
        Rect r = tc->rectTransform() ? tc->rectTransform()->rect() : Rect();
        TextSettings s = tc->Settings(c ? c->scaleFactor() : 1.0f);
        // Measures the whole text on one unwrapped, left-aligned line at a fixed font size, so
        // that x differences are true text widths.
        s.horizontalOverflow = HorizontalWrapMode::Overflow;
        s.verticalOverflow = VerticalWrapMode::Overflow;
        s.resizeTextForBestFit = false;
        s.alignment = TextAnchor::UpperLeft;
        TextLayout full = LayoutText(shown, s, Rect(0, 0, r.width, r.height));
        auto x = [&](int i) { return full.carets[static_cast<size_t>(i)].position.x; };
        int caret = std::clamp(m_caret, 0, n);
        m_drawStart = std::clamp(m_drawStart, 0, n);
        // Scrolls as little as needed from the previous start. With characters 10 wide, a width of
        // 50 and the caret at 10 of 10, the start moves to 5. It moves back when the tail leaves
        // room, so deleting at the end brings earlier characters into view.
        if (caret < m_drawStart) m_drawStart = caret;
        while (m_drawStart < caret && x(caret) - x(m_drawStart) > r.width) ++m_drawStart;
        while (m_drawStart > 0 && x(n) - x(m_drawStart - 1) <= r.width) --m_drawStart;
        m_drawEnd = m_drawStart;
        while (m_drawEnd < n && x(m_drawEnd + 1) - x(m_drawStart) <= r.width) ++m_drawEnd;
        // The slice must reach the caret, or the caret would have no stop in the drawn layout.
        m_drawEnd = std::max(m_drawEnd, caret);
        shown = shown.substr(static_cast<size_t>(m_drawStart), static_cast<size_t>(m_drawEnd - m_drawStart));
    } else {
        m_drawStart = 0;
        m_drawEnd = n;
    }
    tc->text = EncodeUtf8(shown);
}

// Edits and caret moves do not touch the label themselves; this brings it and m_drawStart up to
// date.
void InputField::LateUpdate() { UpdateLabel(); }

void InputField::EnsureCaretGraphic() {
    // Runs at every activation, so an existing caret child is reused rather than added again.
    for (Transform* child : transform()->children())
        if (child->gameObject()->GetComponent<InputFieldCaret>()) return;
    GameObject* go = CreateUiObject("Caret", transform());
    auto* rt = go->GetComponent<RectTransform>();
    // Anchors at both corners with no extra size make the caret object fill the field's rectangle.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    go->AddComponent<InputFieldCaret>();
    // Behind the text, so the selection highlight does not cover the letters.
    if (Text* tc = textComponent.get(); tc && tc->transform()->parent() == transform())
        go->transform()->SetSiblingIndex(tc->transform()->GetSiblingIndex());
}

void InputFieldCaret::PopulateMesh(UiMesh& mesh, const Rect&, const MeshContext& ctx) {
    InputField* field = GetComponentInParent<InputField>();
    if (!field || !field->isFocused()) return;
    Text* tc = field->textComponent.get();
    if (!tc || !tc->isActiveAndEnabled() || !tc->rectTransform() || !rectTransform()) return;
    auto mine = rectTransform()->localToScreen().Inverse();
    if (!mine) return;
    // Caret positions are in the text's local space but the mesh is in this graphic's own, so
    // points go through the screen: text to screen, then the inverse of this transform.
    Affine2D textToMine = *mine * tc->rectTransform()->localToScreen();
    const TextLayout& l = tc->layout();
    if (l.carets.empty()) return;
    auto quad = [&](const Rect& r, const Color& c) {
        const Vector2 corners[4] = {textToMine.Apply({r.xMin(), r.yMin()}), textToMine.Apply({r.xMin(), r.yMax()}),
                                    textToMine.Apply({r.xMax(), r.yMax()}), textToMine.Apply({r.xMax(), r.yMin()})};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh.AddQuad(corners, uvs, c);
    };
    const int last = static_cast<int>(l.carets.size()) - 1;
    // Shifts the selection into the visible slice and clamps it. With m_drawStart 5 and characters
    // 2 to 8 selected, the highlight runs from stop 0 to stop 3.
    const int a = std::clamp(std::min(field->m_anchor, field->m_caret) - field->m_drawStart, 0, last);
    const int b = std::clamp(std::max(field->m_anchor, field->m_caret) - field->m_drawStart, 0, last);
    for (int i = a; i < b; ++i) {
        const CaretStop& c0 = l.carets[i];
        const CaretStop& c1 = l.carets[i + 1];
        // Neighbouring stops on different lines would give a quad running across the text, and a
        // negative line marks a stop without a place.
        if (c0.line < 0 || c0.line != c1.line) continue;
        quad(Rect(c0.position.x, c0.position.y, c1.position.x - c0.position.x, c0.height), field->selectionColor);
    }
    if (field->caretVisible() && a == b) {
        const CaretStop& c = l.carets[std::clamp(field->m_caret - field->m_drawStart, 0, last)];
        if (c.line < 0) return;
        // caretWidth is in pixels and the mesh in canvas units: 1 pixel at scale 2 is 0.5 units.
        // The lower bound keeps a zero scale out of the division.
        float w = std::max(1, field->caretWidth) / std::max(ctx.scaleFactor, 1e-3f);
        quad(Rect(c.position.x - w * 0.5f, c.position.y, w, c.height), field->caretColor);
    }
}

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.Inherit<Selectable>();
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("contentType", &InputField::contentType);
    t.Field("lineType", &InputField::lineType);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("readOnly", &InputField::readOnly);
    t.Field("onFocusSelectAll", &InputField::onFocusSelectAll);
    t.Field("caretBlinkRate", &InputField::caretBlinkRate);
    t.Field("caretWidth", &InputField::caretWidth);
    t.Field("caretColor", &InputField::caretColor);
    t.Field("selectionColor", &InputField::selectionColor);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Field("onSubmit", &InputField::onSubmit);
    // Goes through SetTextWithoutNotify, so setting the property raises no onValueChanged but
    // still validates against the content type, line type and limit in force at that moment.
    t.template Property<std::string>(
        "text", [](const InputField& f) { return f.text(); },
        [](InputField& f, const std::string& v) { f.SetTextWithoutNotify(v); });
    t.Operation("ActivateInputField", &InputField::ActivateInputField);
    t.Operation("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace engine::ui

namespace engine::ui {
void InputFieldCaret::Reflect(TypeBuilder<InputFieldCaret>& t) { t.Inherit<Graphic>(); }
}  // namespace engine::ui
