/*
 * Turns raw device state into the flags and axis values that the getters hand out. Each frame the
 * cursor lock is settled first, then exactly one of two readers runs, touch or desktop. Most
 * buttons are stored as read, but a melee press becomes a short timed pulse held by a coroutine,
 * and a weapon change skips the stored flags and calls the player controller directly. One
 * instance at a time holds the shared slot, claimed on waking and given up on destruction.
 */
#include "player/PlayerInput.h"

#include "player/AdvertisingHelperLink.h"
#include "player/JoyButton.h"
#include "player/JoyButtonPool.h"
#include "player/PlayerController.h"

#include "game/GameData.h"
#include "kit/OnScreenJoystick.h"

#include "engine/core/Find.h"
#include "engine/input/Input.h"
#include "engine/serialize/TypeRegistry.h"

#include <stdexcept>

namespace saltmarrow {


bool PlayerInput::UsesTouchControls() { return GameData::mobile || engine::Input::touchSupported(); }

void PlayerInput::Awake() {
    m_AttackInputWait = engine::WaitForSeconds{k_AttackInputDuration};
    // The slot is claimed before anything else, so a second instance throws without searching the
    // scene. References that are already set are kept; only empty ones are looked up.
    if (!s_Instance.Claim(this)) {
        throw std::runtime_error("There cannot be more than one PlayerInput script.  The instances are " +
                                 s_Instance->gameObject()->name() + " and " + gameObject()->name() + ".");
    }
    if (!Joystick) Joystick = engine::FindObjectOfType<kit::OnScreenJoystick>();
    if (!playerController) playerController = engine::FindObjectOfType<PlayerController>();
}

void PlayerInput::OnDestroy() {
    // Only the instance holding the slot frees the cursor, so destroying a rejected duplicate does
    // not unlock it during play. The test has to come before the slot is cleared.
    if (s_Instance.get() == this) ReleaseCursor();
    s_Instance.Clear(this);
}

void PlayerInput::Update() {
    UpdateCursorLock();
    if (UsesTouchControls()) ReadTouchControls();
    else ReadDesktopControls();
}

void PlayerInput::ReadTouchControls() {
    if (!Joystick) Joystick = engine::FindObjectOfType<kit::OnScreenJoystick>();
    if (Joystick) m_Movement = {Joystick->Horizontal(), Joystick->Vertical()};
    else m_Movement = {0, 0};
    // A copy: a button handler may enable or disable buttons.
    const auto buttons = JoyButtonPool::JoyButtons;
    for (const engine::Ref<JoyButton>& ref : buttons) {
        JoyButton* button = ref.get();
        if (!button) continue;
        // Buttons are matched by the name of their game object, so renaming one in the scene
        // disconnects it from its action.
        const std::string& role = button->gameObject()->name();
        if (role == "Jump") m_Jump = button->pressed;
        else if (role == "Attack") m_Attack = button->pressed;
        else if (role == "Grenade") m_Grenade = button->pressed;
        else if (role == "Up") m_Up = button->pressed;
        else if (role == "Down") m_Down = button->pressed;
        else if (role == "EnterVehicle") {
            m_Use = button->pressed;
            AdvertisingHelperLink::ShowInterstitialOnEnterVehicle();
        } else if (role == "Melee") {
            // A held button restarts the pulse every frame, so Attack2 stays up during the hold
            // and for k_AttackInputDuration after the last restart.
            if (button->pressed) RestartMeleePulse();
        } else if (role == "Change") {
            // The latch lasts 0.2 seconds, so holding the button keeps cycling: a hold of half a
            // second changes weapon about three times, near 0, 0.2 and 0.4 seconds.
            if (button->pressed && !previousChangeButtonState) {
                NextWeapon();
                previousChangeButtonState = true;
                StartCoroutine(ClearChangeLatch());
            }
        }
    }
    m_Pause = engine::Input::GetButtonDown("Pause");
}

void PlayerInput::ReadDesktopControls() {
    using engine::Input;
    m_Movement = {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    m_Camera = {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
    m_Jump = Input::GetButton("Jump");
    m_Attack = Input::GetButton("Fire1");
    m_Up = Input::GetButton("Up");
    m_Down = Input::GetButton("Down");
    if (Input::GetButtonDown("ChangeWeapon")) NextWeapon();
    // Unlike the touch button, this reacts only in the frame of the press, so a long hold gives a
    // single pulse.
    if (Input::GetButtonDown("Fire2")) RestartMeleePulse();
    m_Grenade = Input::GetKey(engine::KeyCode::G);
    m_Pause = Input::GetButtonDown("Pause");
    m_Use = Input::GetKeyDown(engine::KeyCode::V);
}

void PlayerInput::NextWeapon() {
    // Objects made after this one (a player spawned later) are found on first use.
    if (!playerController) playerController = engine::FindObjectOfType<PlayerController>();
    if (playerController) playerController->NextWeapon();
}

void PlayerInput::RestartMeleePulse() {
    // An earlier wait must be stopped, or it would end the new pulse too soon: with presses at 0
    // and 0.02 seconds, the first wait would lower the flag at 0.03 instead of 0.05.
    if (m_AttackWaitCoroutine) StopCoroutine(m_AttackWaitCoroutine);
    m_AttackWaitCoroutine = StartCoroutine(AttackWait());
}

engine::Routine PlayerInput::AttackWait() {
    m_Attack2 = true;
    co_await m_AttackInputWait;
    m_Attack2 = false;
}

engine::Routine PlayerInput::ClearChangeLatch() {
    co_await engine::WaitForSeconds{0.2f};
    previousChangeButtonState = false;
}

void PlayerInput::Reflect(engine::TypeBuilder<PlayerInput>& t) {
    t.Field("playerControllerInputBlocked", &PlayerInput::playerControllerInputBlocked);
    t.Field("Joystick", &PlayerInput::Joystick);
    t.Field("playerController", &PlayerInput::playerController);
    t.Operation("ReleaseControl", &PlayerInput::ReleaseControl);
    t.Operation("GainControl", &PlayerInput::GainControl);
    t.Operation("HaveControl", &PlayerInput::HaveControl);
    // Read-only views for automation and tests.
    t.Property<engine::Vector2>("MoveInput", [](const PlayerInput& p) { return p.MoveInput(); },
                                [](PlayerInput&, const engine::Vector2&) {});
    // These views read through the public getters, so they show released while input is blocked,
    // and their empty setters discard any write.
    t.Property<bool>("JumpInput", [](const PlayerInput& p) { return p.JumpInput(); }, [](PlayerInput&, bool) {});
    t.Property<bool>("Attack2", [](const PlayerInput& p) { return p.Attack2(); }, [](PlayerInput&, bool) {});
}

}  // namespace saltmarrow
