#pragma once
// A clickable widget: onClick runs when the pointer is pressed and released on it
// (or Return is pressed while it is selected), if it is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UiEvent<> onClick;
    /// Heard for every press of any button, before its own listeners (click sounds,
    /// analytics of a whole menu).
    static inline Delegate<Button*> anyPressed;

    /// What a click does: runs the listeners when active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

    static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine::ui
