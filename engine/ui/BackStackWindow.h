#pragma once
// Puts its object on the back stack while it is shown, for windows and menu pages
// wired up in scene files: the back action (Escape, a gamepad's B, a phone's back
// key) presses `closeButton`, as the player's own tap would, or, with none set,
// hides the object. Showing the object pushes it on top; hiding it takes it off.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class Button;

class BackStackWindow : public Component {
public:
    Ref<Button> closeButton;

    /// What the back action does to this window.
    void Close();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<BackStackWindow>& t);

private:
    void Push();
};

}  // namespace engine::ui
