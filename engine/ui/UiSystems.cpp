/*
 * Ties the UI to the running engine. Once installed, an Input-stage system calls FeedLiveInput,
 * which offers the back press to BackStack and then turns the polled mouse, touch, keyboard and
 * gamepad state into calls on the current PointerEventSystem, while an overlay callback draws the
 * canvases. What must last from one pass to the next, such as the fingers that are down and the
 * key repeat times, sits in a single LiveState that Uninstall resets. RegisterUiTypes stands apart
 * from this: it enters the UI types in the registry by name and lets sprites be loaded by asset
 * path.
 */
#include "engine/ui/UiSystems.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/BackStackWindow.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <array>
#include <set>

namespace engine::ui {

namespace {
// In both handles 0 stands for "not installed". Install and isInstalled test only this one, so the
// two must be set and cleared together.
int g_inputSystem = 0;
ListenerId g_overlay = 0;

// What one feed pass leaves for the next. The two arrays run parallel to kEditKeys by index, so
// their size of 16 must stay at least as large as that table, which has 12 rows.
struct LiveState {
    // Latches on the first sign of a mouse and stays set until Uninstall.
    bool mouseSeen = false;
    Vector2 lastMouse{0, 0};
    std::set<int> touches;  // finger ids currently down
    // Held editing keys repeat like a text editor's: after 0.5 s, every 0.05 s.
    std::array<float, 16> heldSince{};
    // Time of the last event sent for the key, the first press included.
    std::array<float, 16> lastRepeat{};
};
LiveState& Live() {
    static LiveState s;
    return s;
}

// A key with repeats set to false sends one event per press however long it is held.
struct KeyMap { KeyCode code; EditKey key; bool repeats; };
constexpr KeyMap kEditKeys[] = {
    {KeyCode::Backspace, EditKey::Backspace, true}, {KeyCode::Delete, EditKey::Delete, true},
    {KeyCode::LeftArrow, EditKey::Left, true},      {KeyCode::RightArrow, EditKey::Right, true},
    {KeyCode::UpArrow, EditKey::Up, true},          {KeyCode::DownArrow, EditKey::Down, true},
    {KeyCode::Home, EditKey::Home, false},          {KeyCode::End, EditKey::End, false},
    {KeyCode::Return, EditKey::Return, false},      {KeyCode::KeypadEnter, EditKey::KeypadEnter, false},
    {KeyCode::Escape, EditKey::Escape, false},      {KeyCode::Tab, EditKey::Tab, false},
};
}  // namespace

// The back press is handled before the early return, so it works even with no event system or with
// live input switched off. Pointers go before text and keys, so the event system has already seen
// this frame's clicks when the typing arrives.
void UiSystems::FeedLiveInput() {
    BackStack::HandleBackPress();
    PointerEventSystem* es = PointerEventSystem::current();
    if (!es || !es->useLiveInput) return;
    const InputState& in = Input::state();
    LiveState& live = Live();

    // The mouse. Until it has moved or clicked it is left alone, so scripted pointers
    // in headless runs are not disturbed by a mouse that is not there.
    if (!in.simulateTouchWithMouse()) {
        Vector2 m = in.mousePosition();
        bool any = in.GetMouseButton(0) || in.GetMouseButton(1) || in.GetMouseButton(2) ||
                   in.GetMouseButtonUp(0) || in.GetMouseButtonUp(1) || in.GetMouseButtonUp(2);
        // lastMouse starts at (0, 0), so a first position anywhere else already counts as a
        // movement.
        if (m != live.lastMouse || any) live.mouseSeen = true;
        live.lastMouse = m;
        if (live.mouseSeen) {
            es->ProcessPointer(PointerId::MouseLeft, m, in.GetMouseButton(0));
            // The other buttons do not hover: only held or just released ones need a raycast.
            if (in.GetMouseButton(1) || in.GetMouseButtonUp(1)) es->ProcessPointer(PointerId::MouseRight, m, in.GetMouseButton(1));
            // On the release frame the button reads as up, so the event system gets one last call
            // with down = false. A button held for two frames and released on the third gives
            // true, true, false.
            if (in.GetMouseButton(2) || in.GetMouseButtonUp(2)) es->ProcessPointer(PointerId::MouseMiddle, m, in.GetMouseButton(2));
        }
    }

    // Touches (including the mouse acting as a finger).
    std::set<int> seen;
    for (const Touch& t : in.touches()) {
        // A lifted or cancelled finger is still delivered once at its final position with down =
        // false, and only then is its pointer ended.
        bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        es->ProcessPointer(t.fingerId, t.position, down);
        if (down) seen.insert(t.fingerId);
        else es->EndPointer(t.fingerId);
    }
    // live.touches still holds the previous pass's fingers here, so it must not be replaced before
    // this loop: with {1, 2} before and {1} now, finger 2 is ended.
    for (int id : live.touches)
        if (!seen.count(id)) es->EndPointer(id);  // a finger that vanished without an end
    live.touches = std::move(seen);

    // Keyboard for the selected object.
    if (!in.inputString().empty()) es->SendText(in.inputString());
    bool shift = in.GetKey(KeyCode::LeftShift) || in.GetKey(KeyCode::RightShift);
    bool control = in.GetKey(KeyCode::LeftControl) || in.GetKey(KeyCode::RightControl);
    // Unscaled time keeps key repeat at its normal pace while the game is slowed or paused.
    float now = Time::unscaledTime();
    for (size_t i = 0; i < std::size(kEditKeys); ++i) {
        const KeyMap& k = kEditKeys[i];
        // A fresh press sends at once and starts both timers. A key pressed at 10.00 s must be
        // held past 10.50 s before it repeats, and then sends at most one event per pass.
        if (in.GetKeyDown(k.code)) {
            live.heldSince[i] = live.lastRepeat[i] = now;
            es->SendEditKey({k.key, shift, control});
        } else if (k.repeats && in.GetKey(k.code) && now - live.heldSince[i] > 0.5f && now - live.lastRepeat[i] >= 0.05f) {
            // Set to the current time instead of being advanced by 0.05 s, so a long frame does
            // not leave a backlog of repeats to send afterwards.
            live.lastRepeat[i] = now;
            es->SendEditKey({k.key, shift, control});
        }
    }
    // A gamepad moves the focus with the d-pad and presses with A (SDL's button
    // numbers); not while the pointer is locked for mouse look, when A jumps.
    constexpr int kPadA = 0, kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14;
    if (Cursor::lockState() != CursorLockMode::Locked) {
        // Only the press edge counts, so holding a direction moves the focus a single step.
        if (in.GetGamepadButtonDown(kPadUp)) es->Navigate(MoveDirection::Up);
        if (in.GetGamepadButtonDown(kPadDown)) es->Navigate(MoveDirection::Down);
        if (in.GetGamepadButtonDown(kPadLeft)) es->Navigate(MoveDirection::Left);
        if (in.GetGamepadButtonDown(kPadRight)) es->Navigate(MoveDirection::Right);
        // Comes after the moves, so a direction pressed in the same frame is applied before the
        // submit.
        if (in.GetGamepadButtonDown(kPadA)) es->Submit();
    }
    if (control) {
        if (in.GetKeyDown(KeyCode::A)) es->SendEditKey({EditKey::SelectAll, shift, true});
        if (in.GetKeyDown(KeyCode::C)) es->SendEditKey({EditKey::Copy, shift, true});
        if (in.GetKeyDown(KeyCode::X)) es->SendEditKey({EditKey::Cut, shift, true});
        if (in.GetKeyDown(KeyCode::V)) es->SendEditKey({EditKey::Paste, shift, true});
    }
}

void UiSystems::Install() {
    // A second registration would feed all input twice and draw the canvases twice.
    if (g_inputSystem) return;
    // After the input state advanced (it runs at -100), before components update.
    g_inputSystem = FrameLoop::AddSystem(FrameStage::Input, "ui.pointer", [] { FeedLiveInput(); }, 100);
    g_overlay = Graphics::onBuildOverlay.Add(
        std::function<void(OverlayDrawList&)>([](OverlayDrawList& list) { Canvas::DrawAll(list); }));
}

// Each handle is tested before use, so this may be called without a matching Install. Resetting
// the live state makes a later Install start with no fingers down and the mouse unseen.
void UiSystems::Uninstall() {
    if (g_inputSystem) FrameLoop::RemoveSystem(g_inputSystem);
    if (g_overlay) Graphics::onBuildOverlay.Remove(g_overlay);
    g_inputSystem = 0;
    g_overlay = 0;
    Live() = LiveState{};
    BackStack::Clear();
}

bool UiSystems::isInstalled() { return g_inputSystem != 0; }

}  // namespace engine::ui

namespace engine {

// The registered name is given separately from the C++ type: Dropdown::OptionData, for example, is
// entered as plain "OptionData".
void RegisterUiTypes(TypeRegistry& r) {
    using namespace engine::ui;
    // Sheet sprites by asset path ("Resources/Sprites/<Sheet>/<Name>", or without "Resources/").
    AssetDatabase::RegisterLoader<Sprite>([](const std::string& path) {
        // The search starts at position 0 and so matches only at the front.
        // "Resources/Sprites/A/B" loses its first 10 characters and becomes "Sprites/A/B"; a path
        // without the prefix passes unchanged.
        std::string p = path.rfind("Resources/", 0) == 0 ? path.substr(10) : path;
        return SpriteLibrary::Load(p);
    });
    r.RegisterRecord<ColorBlock>("ColorBlock");
    r.RegisterRecord<PersistentCall>("PersistentCall");
    r.RegisterRecord<Dropdown::OptionData>("OptionData");
    r.RegisterComponent<RectTransform>("RectTransform");
    r.RegisterComponent<Canvas>("Canvas");
    r.RegisterComponent<CanvasScaler>("CanvasScaler");
    r.RegisterComponent<CanvasGroup>("CanvasGroup");
    r.RegisterComponent<RectMask2D>("RectMask2D");
    r.RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
    r.RegisterComponent<PointerEventSystem>("PointerEventSystem");
    r.RegisterComponent<Image>("Image");
    r.RegisterComponent<RawImage>("RawImage");
    r.RegisterComponent<Text>("Text");
    r.RegisterComponent<Button>("Button");
    r.RegisterComponent<Toggle>("Toggle");
    r.RegisterComponent<ToggleGroup>("ToggleGroup");
    r.RegisterComponent<Slider>("Slider");
    r.RegisterComponent<InputField>("InputField");
    r.RegisterComponent<InputFieldCaret>("InputFieldCaret");
    r.RegisterComponent<Dropdown>("Dropdown");
    r.RegisterRecord<RectOffset>("RectOffset");
    r.RegisterComponent<LayoutElement>("LayoutElement");
    r.RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
    r.RegisterComponent<BackStackWindow>("BackStackWindow");
    r.RegisterComponent<ModalPanel>("ModalPanel");
}

}  // namespace engine
