#pragma once
// An on/off switch. Clicking flips isOn; `graphic` (the check mark) shows while it
// is on. Toggles in one ToggleGroup behave as radio buttons.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <vector>

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    /// Changes the value and tells the listeners (only when it changes).
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* group() const { return m_group.get(); }
    void SetGroup(ToggleGroup* group);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    static void Reflect(TypeBuilder<Toggle>& t);

private:
    void Set(bool value, bool notify);
    void InternalToggle();
    void UpdateGraphic();
    bool m_isOn = true;
    Ref<ToggleGroup> m_group;
};

class ToggleGroup : public Component {
public:
    /// When false, one toggle of the group is always on.
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    /// Turns the others off.
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    static void Reflect(TypeBuilder<ToggleGroup>& t);

private:
    std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace engine::ui
