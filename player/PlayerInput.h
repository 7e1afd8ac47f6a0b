#pragma once
// The input of the one player of a game scene. Each frame it reads either the
// touch controls (on-screen stick and buttons; phones and --touch) or the
// keyboard, mouse and gamepad axes, and keeps the state the player controller
// polls every physics step. While the animator plays a "BlockInput" state, or
// after ReleaseControl, movement, look and the action buttons read as released.
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace kit {
class OnScreenJoystick;
}

namespace saltmarrow {

class PlayerController;

class PlayerInput : public engine::Component {
public:
    static constexpr float k_AttackInputDuration = 0.03f;

    static inline engine::InstanceSlot<PlayerInput> s_Instance;
    static PlayerInput* Instance() { return s_Instance.get(); }

    /// Written every physics step by the player controller from the animator's "BlockInput" tag.
    bool playerControllerInputBlocked = false;
    engine::Ref<kit::OnScreenJoystick> Joystick;
    engine::Ref<PlayerController> playerController;
    bool previousChangeButtonState = false;

    engine::Vector2 MoveInput() const { return blocked() ? engine::Vector2(0, 0) : m_Movement; }
    engine::Vector2 CameraInput() const { return blocked() ? engine::Vector2(0, 0) : m_Camera; }
    bool JumpInput() const { return m_Jump && !blocked(); }
    bool Attack() const { return m_Attack && !blocked(); }
    bool Attack2() const { return m_Attack2 && !blocked(); }
    bool Use() const { return m_Use && !blocked(); }
    bool Up() const { return m_Up && !blocked(); }
    bool Down() const { return m_Down && !blocked(); }
    bool ChangeWeapon() const { return m_ChangeWeapon && !blocked(); }
    /// Not subject to blocking.
    bool Grenade() const { return m_Grenade; }
    bool Pause() const { return m_Pause; }

    bool HaveControl() const { return !m_ExternalInputBlocked; }
    void ReleaseControl() { m_ExternalInputBlocked = true; }
    void GainControl() { m_ExternalInputBlocked = false; }

    /// The touch controls are read (the mobile flag, or --touch).
    static bool UsesTouchControls();
    /// Desktop play: the cursor is locked and hidden for mouse look.
    bool WantsCursorLocked() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<PlayerInput>& t);

private:
    bool blocked() const { return playerControllerInputBlocked || m_ExternalInputBlocked; }
    void ReadTouchControls();
    void ReadDesktopControls();
    void UpdateCursorLock();
    static void ReleaseCursor();
    void RestartMeleePulse();
    void NextWeapon();
    engine::Routine AttackWait();
    engine::Routine ClearChangeLatch();

    engine::Vector2 m_Movement{0, 0};
    engine::Vector2 m_Camera{0, 0};
    bool m_Jump = false;
    bool m_Attack = false;
    bool m_Attack2 = false;
    bool m_Use = false;
    bool m_Pause = false;
    bool m_Up = false;
    bool m_Down = false;
    bool m_Grenade = false;
    bool m_ExternalInputBlocked = false;
    bool m_ChangeWeapon = false;  // nothing sets it
    engine::WaitForSeconds m_AttackInputWait{k_AttackInputDuration};
    engine::CoroutineHandle m_AttackWaitCoroutine;
};

}  // namespace saltmarrow
