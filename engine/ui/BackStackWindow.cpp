#include "engine/ui/BackStackWindow.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/Button.h"

namespace engine::ui {

void BackStackWindow::Close() {
    if (closeButton) closeButton->Press();
    else gameObject()->SetActive(false);
}

void BackStackWindow::OnEnable() { Push(); }

void BackStackWindow::Push() {
    Ref<BackStackWindow> self(this);
    BackStack::Push(gameObject(), [self] {
        if (!self) return;
        self->Close();
        // A close button that cannot be pressed now (switched off, not interactable)
        // leaves the window open: it stays the one the next back press goes to.
        if (self && self->isActiveAndEnabled()) self->Push();
    });
}

void BackStackWindow::OnDisable() { BackStack::Remove(gameObject()); }

void BackStackWindow::Reflect(TypeBuilder<BackStackWindow>& t) {
    t.Field("closeButton", &BackStackWindow::closeButton);
    t.Operation("Close", &BackStackWindow::Close);
}

}  // namespace engine::ui
