/*
 * Reduces pointer, selection and interactable flags to one state and fades the target graphic to
 * that state's colour. Handlers change a flag and call RefreshState, which asks
 * currentSelectionState for the result and starts a fade when it differs from the last applied
 * state or the caller wants it instantly. A left press also calls Select, which goes through the
 * event system; the selection flag itself is raised by OnSelect.
 */
#include "engine/ui/Selectable.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
    t.Field("normalColor", &ColorBlock::normalColor);
    t.Field("highlightedColor", &ColorBlock::highlightedColor);
    t.Field("pressedColor", &ColorBlock::pressedColor);
    t.Field("selectedColor", &ColorBlock::selectedColor);
    t.Field("disabledColor", &ColorBlock::disabledColor);
    t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    t.Field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Awake() {
    EnsureRectTransform(gameObject());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// The graphic may have been added after the widget.
void Selectable::Start() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    // The instant form gets past the same-state check, so a graphic found just now is tinted even
    // if OnEnable already recorded this state without one.
    RefreshState(true);
}

void Selectable::SetInteractable(bool value) {
    if (m_interactable == value) return;
    m_interactable = value;
    // m_interactable is already false here, so a refresh triggered by the deselection resolves to
    // Disabled.
    if (!value) {
        auto* es = PointerEventSystem::current();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    RefreshState(false);
}

bool Selectable::IsInteractable() const { return m_interactable && CanvasGroup::AllowsInteraction(gameObject()); }

// The order of the tests is the priority: a widget both selected and hovered reports Selected, and
// a held one that is not interactable reports Disabled.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pointerDown) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    auto* es = PointerEventSystem::current();
    if (es && !es->alreadySelecting()) es->SetSelectedGameObject(gameObject());
}

void Selectable::RefreshState(bool instant) {
    SelectionState s = currentSelectionState();
    // m_lastState starts as Normal, so m_stateApplied is what lets the very first refresh in
    // Normal through.
    if (m_stateApplied && s == m_lastState && !instant) return;
    m_lastState = s;
    // Recorded before the checks below, so a graphic assigned later is tinted at the next state
    // change or instant refresh.
    m_stateApplied = true;
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (s) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    float m = colors.colorMultiplier;
    // The multiplier scales alpha too: an alpha of 0.5 with a multiplier of 2 is sent as 1.
    g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::OnEnable() { RefreshState(true); }

void Selectable::OnDisable() {
    m_pointerInside = m_pointerDown = m_hasSelection = false;
    if (Graphic* g = targetGraphic.get()) g->CrossFadeColor(Color::white(), 0.0f);
    // The graphic was just sent back to white, so the next refresh must apply even an unchanged
    // state.
    m_stateApplied = false;
}

// Group and interactable changes are not announced, so the tint follows them here.
void Selectable::Update() { RefreshState(false); }

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    RefreshState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    RefreshState(false);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable()) Select();
    // Set even when not interactable; Disabled outranks it until the widget becomes interactable
    // again.
    m_pointerDown = true;
    RefreshState(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_pointerDown = false;
    RefreshState(false);
}

void Selectable::OnSelect(BaseEventData&) {
    m_hasSelection = true;
    RefreshState(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    m_hasSelection = false;
    RefreshState(false);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.template Property<bool>(
        "interactable", [](const Selectable& s) { return s.interactable(); },
        [](Selectable& s, bool v) { s.SetInteractable(v); });
    t.Field("transition", &Selectable::transition);
    t.Field("colors", &Selectable::colors);
    t.Field("targetGraphic", &Selectable::targetGraphic);
}

}  // namespace engine::ui
