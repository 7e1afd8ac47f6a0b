/*
 * Keeps a switch's value, its graphic and its group in step. Value changes go through Toggle::Set,
 * which stores the value, lets the group turn the other toggles off through their own Set, and
 * then updates the graphic and the listeners. A toggle is registered with its group while enabled,
 * and registration has to come before NotifyToggleOn, because a toggle being turned off asks the
 * group whether another one is on.
 */
#include "engine/ui/Toggle.h"

#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace engine::ui {

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (m_isOn == value) {
        UpdateGraphic();
        return;
    }
    const bool before = m_isOn;
    // Stored before the group is told: the toggles it turns off call AnyTogglesOn, and must find
    // this one on to stay off.
    m_isOn = value;
    ToggleGroup* g = m_group.get();
    if (g && isActiveAndEnabled()) {
        // The last toggle of a group that must keep one on stays on.
        if (m_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            m_isOn = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    UpdateGraphic();
    if (notify && m_isOn != before) onValueChanged.Invoke(m_isOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaving the old group comes first, so a toggle is not listed in two groups. A disabled
    // toggle only stores the group and registers in OnEnable.
    if (ToggleGroup* old = m_group.get()) old->UnregisterToggle(this);
    m_group = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (m_isOn) group->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = m_group.get()) {
        g->RegisterToggle(this);
        if (m_isOn) g->NotifyToggleOn(this);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = m_group.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::InternalToggle() {
    // Guards clicks and submits only; code calling SetIsOn can change a toggle that is not
    // interactable.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::UpdateGraphic() {
    // The graphic is hidden by alpha, 1 when on and 0 when off, rather than by being disabled.
    if (Graphic* g = graphic.get()) g->CrossFadeColor(Color(1, 1, 1, m_isOn ? 1.0f : 0.0f), 0.0f, true, true);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Inherit<Selectable>();
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.template Property<bool>(
        "isOn", [](const Toggle& x) { return x.isOn(); }, [](Toggle& x, bool v) { x.SetIsOnWithoutNotify(v); });
    t.template Property<Ref<ToggleGroup>>(
        "group", [](const Toggle& x) { return Ref<ToggleGroup>(x.group()); },
        [](Toggle& x, const Ref<ToggleGroup>& g) { x.SetGroup(g.get()); });
}

// ---------------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : m_toggles)
        if (r.get() == t) return;
    m_toggles.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    m_toggles.erase(std::remove_if(m_toggles.begin(), m_toggles.end(),
                                   [&](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                    m_toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Works on a copy because listeners run inside the loop and may register or unregister
    // toggles.
    auto toggles = m_toggles;
    for (auto& r : toggles) {
        Toggle* t = r.get();
        if (!t || t == on || !t->isOn()) continue;
        if (notify) t->SetIsOn(false); else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : m_toggles)
        if (r && r->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : m_toggles)
        if (r && r->isOn()) out.push_back(r.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff;
    // Without this, Set would switch the last toggle straight back on. The group's own setting
    // returns once the loop is done.
    allowSwitchOff = true;
    auto toggles = m_toggles;
    for (auto& r : toggles)
        if (Toggle* t = r.get()) { if (notify) t->SetIsOn(false); else t->SetIsOnWithoutNotify(false); }
    allowSwitchOff = keep;
}

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& t) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

}  // namespace engine::ui
