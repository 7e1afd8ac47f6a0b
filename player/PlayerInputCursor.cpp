// Mouse look on the desktop: while the player plays with keyboard and mouse the
// cursor is locked and hidden, so the view turns by relative motion without
// end; it is freed for the developer console and for anything that covers the
// game and wants the pointer (a simulated ad, the review dialog, a menu: a
// canvas above the game's own with a pointer-catching graphic over half the
// screen), when the window loses focus, and when the player goes.
#include "player/PlayerInput.h"

#include "sdk/core/CommandConsole.h"

#include "engine/core/GameObject.h"
#include "engine/input/ApplicationEvents.h"
#include "engine/input/Cursor.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

namespace saltmarrow {

namespace {
// The game's HUD draws at this order; overlays above it are modal.
constexpr int kGameCanvasOrder = 0;

bool OverlayWantsPointer() {
    if (Ostrel::Core::CommandConsole::IsOpen()) return true;
    const float screenArea = float(engine::Screen::width()) * float(engine::Screen::height());
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::CanvasesInDrawOrder()) {
        if (!canvas->isRootCanvas() || canvas->sortingOrder <= kGameCanvasOrder) continue;
        auto* raycaster = canvas->GetComponent<engine::ui::GraphicRaycaster>();
        if (!raycaster || !raycaster->isActiveAndEnabled()) continue;
        for (const auto& element : canvas->Build()) {
            if (!element.blocksRaycasts || element.alpha <= 0.01f || !element.graphic->raycastTarget) continue;
            const float area = element.screenBounds.width * element.screenBounds.height;
            if (area >= 0.5f * screenArea) return true;
        }
    }
    return false;
}

void SetLocked(bool locked) {
    engine::Cursor::SetLockState(locked ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
    engine::Cursor::SetVisible(!locked);
}
}  // namespace

bool PlayerInput::WantsCursorLocked() const {
    return !UsesTouchControls() && HaveControl() && engine::ApplicationEvents::isFocused() && !OverlayWantsPointer();
}

void PlayerInput::UpdateCursorLock() { SetLocked(WantsCursorLocked()); }

void PlayerInput::ReleaseCursor() { SetLocked(false); }

}  // namespace saltmarrow
