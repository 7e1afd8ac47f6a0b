/*
 * Turns SDL events into reports on an InputState, and window events into application focus, pause
 * and quit notices. Start brings up the SDL subsystems, opens the connected controllers and adds a
 * listener to SdlEventPump; from then on each polled event passes through HandleEvent into the
 * shared state. The listener id doubles as the running flag. Pointer positions are converted from
 * SDL's top-left origin to pixels from the bottom-left on the way.
 */
#include "engine/input/LiveInput.h"

#include "engine/core/Debug.h"
#include "engine/input/ApplicationEvents.h"
#include "engine/input/Input.h"
#include "engine/input/SdlEventPump.h"

#include <SDL2/SDL.h>

#include <map>

namespace engine {

namespace {

int g_listener = 0;
// Owns the open controllers, keyed by instance id because removal events name a pad that way. An
// entry is closed when its device goes away or in Stop.
std::map<SDL_JoystickID, SDL_GameController*> g_pads;

// Contiguous SDL ranges are mapped by offset, the rest one by one. SDLK_c, for example, is 2 past
// SDLK_a and becomes KeyCode::A + 2. A key without a counterpart gives None.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    // SDL orders the keypad digits 1 to 9 and then 0, so zero cannot join this range and has its
    // own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KeyCode(int(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_PAUSE: return KeyCode::Pause;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_CAPSLOCK: return KeyCode::CapsLock;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        default: return KeyCode::None;
    }
}

// The back-quote key sits elsewhere on many layouts; the scancode names the key
// under the Escape key whatever the layout prints on it.
KeyCode FromSdlKey(const SDL_Keysym& sym) {
    // Tested before the keycode, so the key's position wins over the character the layout assigns
    // to it.
    if (sym.scancode == SDL_SCANCODE_GRAVE) return KeyCode::BackQuote;
    return FromSdl(sym.sym);
}

// Window points -> drawable pixels with the origin at the bottom-left.
Vector2 ToScreen(Uint32 windowId, int x, int y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    // An event may carry the id of no existing window; the window of the current GL context then
    // stands in, and without one the coordinates pass through unscaled and unflipped.
    if (!w) w = SDL_GL_GetCurrentWindow();
    if (!w) return {float(x), float(y)};
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    // Without a usable drawable size the window size is used, which makes the scale 1.
    if (dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    // On high-density displays the drawable has more pixels than the window has points. With an
    // 800x600 window and a 1600x1200 drawable both scales are 2, so the point (100, 50) becomes
    // (200, 1200 - 100) = (200, 1100).
    float sx = ww > 0 ? float(dw) / ww : 1.0f, sy = wh > 0 ? float(dh) / wh : 1.0f;
    return {x * sx, dh - y * sy};
}

// SDL reports fingers as fractions of the window, 0 to 1 from the top-left. On a 1600x1200
// drawable (0.25, 0.25) becomes (400, 900). With no current GL window the size stays 1x1 and the
// result remains a fraction.
Vector2 FingerToScreen(float nx, float ny) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    int dw = 1, dh = 1;
    if (w) SDL_GL_GetDrawableSize(w, &dw, &dh);
    return {nx * dw, (1.0f - ny) * dh};
}

// SDL numbers the middle button before the right one, while here right is 1 and middle is 2, so a
// plain subtraction would swap them. Unknown buttons give -1, which the caller drops.
int MouseButtonIndex(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

void OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // A device index is only good for opening, as it can shift when devices come and go; the
    // instance id stays with the pad while it is connected.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    g_pads[id] = pad;
    Debug::Log("Input: game controller \"", SDL_GameControllerName(pad), "\" connected");
}

}  // namespace

void LiveInput::HandleEvent(const SDL_Event& e, InputState& state) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends further key-down events while a key is held; passing them on would
            // report new presses the player never made.
            if (e.key.repeat) break;
            state.SetKey(FromSdlKey(e.key.keysym), e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT: state.AddText(e.text.text); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry these
            // With the cursor locked only the relative motion is meaningful. SDL's y grows
            // downwards, so yrel is negated to match the bottom-left origin.
            if (SDL_GetRelativeMouseMode()) {
                state.AddMouseMotion({float(e.motion.xrel), float(-e.motion.yrel)});
            } else {
                state.SetMousePosition(ToScreen(e.motion.windowID, e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = MouseButtonIndex(e.button.button);
            if (b < 0) break;
            // The position is reported before the button, so the press or release belongs to the
            // place where it happened even if no motion event came first.
            state.SetMousePosition(ToScreen(e.button.windowID, e.button.x, e.button.y));
            state.SetKey(KeyCode(int(KeyCode::Mouse0) + b), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: state.AddScroll({float(e.wheel.x), float(e.wheel.y)}); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Combines device and finger into one key: the low 32 bits of the touch id go into the
            // upper half and are XORed with the finger id. Down, motion and up of one finger must
            // give the same key, or the touch could not be followed.
            uint64_t key = (uint64_t(uint32_t(e.tfinger.touchId)) << 32) ^ uint64_t(e.tfinger.fingerId);
            Vector2 p = FingerToScreen(e.tfinger.x, e.tfinger.y);
            Input::SetTouchSupported(true);
            if (e.type == SDL_FINGERDOWN) state.TouchBegin(key, p);
            else if (e.type == SDL_FINGERMOTION) state.TouchMove(key, p);
            else state.TouchEnd(key, p);
            break;
        }
        // For an added device `which` is a device index, while for a removed one it is the
        // instance id that keys g_pads.
        case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = g_pads.find(e.cdevice.which);
            if (it != g_pads.end()) {
                SDL_GameControllerClose(it->second);
                g_pads.erase(it);
                // The state does not record which pad pressed what, so losing one opened pad
                // clears the gamepad input as a whole.
                state.ClearGamepad();
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            state.SetGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        // SDL axes are signed 16-bit values: 32767 becomes 1.0 and 16384 about 0.5.
        case SDL_CONTROLLERAXISMOTION: state.SetGamepadAxis(e.caxis.axis, e.caxis.value / 32767.0f); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: ApplicationEvents::NotifyFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys let go while another window has focus would otherwise stay held.
                    state.ReleaseAll();
                    // Sent after the release, so whoever reacts to the focus loss runs once
                    // ReleaseAll has been called.
                    ApplicationEvents::NotifyFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: ApplicationEvents::NotifyPause(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: ApplicationEvents::NotifyPause(false); break;
                default: break;
            }
            break;
        case SDL_QUIT: ApplicationEvents::NotifyQuit(); break;
        default: break;
    }
}

bool LiveInput::Start(bool mouseIsTouch) {
    // A restart stops first; otherwise a second listener would report each event twice and the
    // first id would be lost.
    if (g_listener) Stop();
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Debug::LogWarning("Input: SDL events unavailable (", SDL_GetError(), "); live input is off");
        return false;
    }
    Input::state().SetSimulateTouchWithMouse(mouseIsTouch);
    if (mouseIsTouch) Input::SetTouchSupported(true);
    // Keeps SDL from making mouse events out of touches, which would report one finger twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
    g_listener = SdlEventPump::AddListener([](const SDL_Event& e) { HandleEvent(e, Input::state()); });
    return true;
}

// The listener goes first, so no event can reach HandleEvent while the pads are being closed, and
// the pads are closed before their subsystem shuts down. The SDL_QuitSubSystem call pairs with the
// init in Start.
void LiveInput::Stop() {
    if (!g_listener) return;
    SdlEventPump::RemoveListener(g_listener);
    g_listener = 0;
    for (auto& [id, pad] : g_pads) SDL_GameControllerClose(pad);
    g_pads.clear();
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

bool LiveInput::isRunning() { return g_listener != 0; }

}  // namespace engine
