#include "engine/input/Cursor.h"

#include "engine/input/Input.h"

#include <SDL2/SDL.h>

namespace engine {

void Cursor::SetLockState(CursorLockMode mode) {
    if (mode == s_lock) return;
    s_lock = mode;
    // The pointer jumps (to the centre, or back to where it was): no look motion.
    Input::state().ForgetMousePosition();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_SetWindowGrab(w, mode == CursorLockMode::None ? SDL_FALSE : SDL_TRUE);
}

void Cursor::SetVisible(bool visible) {
    if (visible == s_visible) return;  // asked every frame by whoever owns the pointer
    s_visible = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace engine
