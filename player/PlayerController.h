#pragma once
// The player character: turns the player input into third-person movement
// relative to the camera (walking, strafing, turning, jumping, jetpack flight
// and hovering, falling), feeds the animator, moves the character capsule from
// the animator's move callback, plays the character's sounds, reacts to damage
// and runs death and respawn. Its fighting side (weapons, attacks, auto-aim)
// lives in PlayerControllerCombat.cpp.
#include "player/DamageMessage.h"

#include "game/ItemType.h"

#include "engine/animation/AnimatorStateInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class Animator;
class Camera;
class CharacterController;
class Material;
class Renderer;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace kit {
class RandomAudioPlayer;
}

namespace saltmarrow {

class CameraPlayerFollow;
class CanvasControllerLink;
class MeleeWeapon;
class RangeWeapon;
class Checkpoint;
class DamageableLink;
class PlayerInput;

class PlayerController : public engine::Component, public MessageReceiver {
public:
    static constexpr float k_GroundAcceleration = 20.0f;
    static constexpr float k_GroundDeceleration = 25.0f;
    static constexpr float k_JumpAbortSpeed = 10.0f;
    static constexpr float k_StickingGravityProportion = 0.3f;
    static constexpr float k_GroundedRayDistance = 1.0f;
    /// How far the character may be from its last step's place for that step's ground to count.
    static constexpr float k_GroundedHereTolerance = 0.05f;

    /// The player created last.
    static PlayerController* instance() { return s_Instance.get(); }

    // --- settings ---
    float maxForwardSpeed = 8;
    float gravity = 20;
    float jumpSpeed = 10;
    float minTurnSpeed = 400;
    float maxTurnSpeed = 1200;
    float idleTimeout = 5;
    bool haveJetpack = true;  // replaced at creation by what the player owns
    float jetpackPower = 20;
    float floating = 5;
    engine::Ref<engine::GameObject> jetpackObject;
    engine::Ref<engine::GameObject> jetpackEngineObject;
    engine::Ref<engine::GameObject> characterHolder;
    engine::Ref<engine::GameObject> alliedCharacterHolder;
    engine::Ref<kit::RandomAudioPlayer> footstepPlayer;
    engine::Ref<kit::RandomAudioPlayer> hurtAudioPlayer;
    engine::Ref<kit::RandomAudioPlayer> landingPlayer;
    engine::Ref<kit::RandomAudioPlayer> emoteLandingPlayer;
    engine::Ref<kit::RandomAudioPlayer> emoteDeathPlayer;
    engine::Ref<kit::RandomAudioPlayer> emoteAttackPlayer;
    engine::Ref<kit::RandomAudioPlayer> emoteJumpPlayer;
    bool controlsEnabled = false;
    engine::Ref<CameraPlayerFollow> cameraController;
    engine::Ref<engine::Camera> playerCamera;

    // --- fighting side, as far as movement and the camera read it ---
    bool canAttack = false;
    bool justFired = false;
    float autoAimAngle = 0;
    bool canMelee = true;
    int activeMeleeWeaponIdex = 0;
    std::vector<engine::Ref<MeleeWeapon>> meleeWeapons;
    std::vector<engine::Ref<RangeWeapon>> rangedWeapons;
    engine::Ref<RangeWeapon> grenadeHolder;
    int activeRangedWeaponIndex = 0;
    engine::Ref<kit::RandomAudioPlayer> shootPlayer;
    engine::Ref<engine::GameObject> enemy;
    engine::Ref<engine::ui::Image> attackButtonImage;
    engine::Ref<engine::ui::Text> ammunitonText;
    engine::Ref<engine::ui::Text> grenadeAmmunition;
    engine::LayerMask viewBlockerLayerMask;
    bool canSee = false;
    engine::Vector3 eyePos{0, 0, 0};
    engine::Vector3 toEnemy{0, 0, 0};
    engine::Ref<engine::GameObject> cameraObject;
    engine::Vector3 forwardAim{0, 0, 0};
    engine::Vector3 randomDirection{0, 0, 0};

    /// Half-width of the auto-aim cone, in degrees.
    static constexpr float k_AutoAimCone = 2.5f;
    /// Where a locked-on shot goes, above the target's feet.
    static constexpr float k_AutoAimChestHeight = 1.1f;
    /// Pellets of one shotgun shot.
    static constexpr int k_ShotgunPellets = 6;

    // --- state readable by others ---
    bool respawning() const { return m_Respawning; }
    bool IsMoveInput() const;
    bool isGrounded() const { return m_IsGrounded; }
    /// Grounded by the last step's probe and still where that probe was made (not put
    /// somewhere else since, as a teleport, a rescue or a mission's spawn does).
    bool isGroundedHere() const;
    float forwardSpeed() const { return m_ForwardSpeed; }
    float verticalSpeed() const { return m_VerticalSpeed; }
    float animatorForwardSpeed() const { return m_AnimatorForwardSpeed; }
    float horizontalSpeed() const { return m_HorizontalSpeed; }
    float angleDiff() const { return m_AngleDiff; }
    Checkpoint* currentCheckpoint() const;
    const std::shared_ptr<engine::Material>& currentWalkingSurface() const { return m_CurrentWalkingSurface; }
    /// Items owned for good, read from the live data store (none without one).
    const std::vector<ItemType>& boughtItems() const;

    void SetCheckpoint(Checkpoint* checkpoint);
    void OnReceiveMessage(MessageType type, engine::Component* sender, const DamageMessage& msg) override;
    void Damaged(const DamageMessage& msg);
    void Die(const DamageMessage& msg);
    void Respawn();
    void RespawnFinished();
    void PlayStep();

    // --- shop link and equipment ---
    /// Items lent for the current mission only.
    std::vector<ItemType>& missionItems() { return m_missionItems; }
    void activateJetpack();
    void deativateJetpack();
    void enableGodMode();
    void resetWeapons();
    void NextWeapon();
    void NextMeleeWeapon();
    void SetCanAttack(bool value) { canAttack = value; }

    // --- handlers the animation calls at the moment of a swing, a shot or a throw ---
    void MeleeAttackStart(int thrown);
    void MeleeAttackEnd();
    void ResetMeleeHits();
    void RifleAttackStart();
    engine::Vector3 ShotDirection(RangeWeapon* firearm) const;
    void RifleAttackEnd();
    void ThrowGrenade();
    /// Takes back a lent firearm that has run dry, then selects the next one.
    void removeWeapon();
    /// The hostile character nearest the crosshair within `cone` degrees, below the
    /// camera's view axis by less than 5 and in clear view; none otherwise.
    engine::GameObject* AutoAimEnemy(engine::GameObject* camera, float cone);
    RangeWeapon* activeRangedWeapon() const;
    /// Shows the firearm, selects the next available weapons and makes the player their owner
    /// (when enabled, and again when a weapon set is handed over later).
    void SetUpWeapons();
    MeleeWeapon* activeMeleeWeapon() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnAnimatorMove() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<PlayerController>& t);

private:
    static inline engine::InstanceSlot<PlayerController> s_Instance;

    // Physics-step pieces, in the order they run.
    void CacheAnimatorState();
    void UpdateInputBlocking();
    void CalculateForwardMovement();
    void CalculateVerticalMovement();
    void SetTargetRotation();
    void UpdateOrientation();
    void PlayAudio();
    void TimeoutToIdle();
    void UpdateJetpackEffect();
    // Fighting-side steps (PlayerControllerCombat.cpp).
    bool IsWeaponEquiped() const;
    void EquipMeleeAndRangeWeapon(bool equip);
    void ChooseAttack();
    void AutoAim();
    void UpdateFireReadiness();
    void UpdateAmmunition();
    void ShowAmmunitionText(bool show);
    bool IsAvailable(ItemType type) const;
    template <typename W> void SelectNext(const std::vector<engine::Ref<W>>& weapons, int& index);
    engine::Routine ClearJustFired();

    // Kept apart from the capsule code (PlayerControllerSurface.cpp).
    void ProbeGround();
    void CollectRenderers();
    void EnableRenderers();
    bool JumpHeld() const;
    bool AttackHeld() const;
    float StepTime() const;
    engine::Routine RespawnRoutine();

    // Animator state of the base layer (and layers 1, 2) cached each physics step.
    engine::AnimatorStateInfo m_CurrentStateInfo, m_NextStateInfo;
    bool m_IsAnimatorTransitioning = false;
    engine::AnimatorStateInfo m_PreviousCurrentStateInfo, m_PreviousNextStateInfo;
    bool m_PreviousIsAnimatorTransitioning = false;
    engine::AnimatorStateInfo stateInfo0, stateInfo1, stateInfo2;

    bool m_IsGrounded = true;
    bool m_PreviouslyGrounded = true;
    engine::Vector3 m_GroundProbedAt{0, 0, 0};  // where the last step left the character
    bool m_GroundProbed = false;
    bool m_ReadyToJump = false;
    float m_DesiredForwardSpeed = 0;
    float m_DesiredAnimatorForwardSpeed = 0;
    float m_DesiredHorizontalSpeed = 0;
    float m_ForwardSpeed = 0;
    float m_AnimatorForwardSpeed = 0;
    float m_HorizontalSpeed = 0;
    float m_VerticalSpeed = 0;
    engine::Ref<PlayerInput> m_Input;
    engine::Ref<engine::CharacterController> m_CharCtrl;
    engine::Ref<engine::Animator> m_Animator;
    std::shared_ptr<engine::Material> m_CurrentWalkingSurface;
    engine::Quaternion m_TargetRotation{1, 0, 0, 0};
    float m_AngleDiff = 0;
    bool m_InAttack = false;
    bool m_InAttack2 = false;
    bool m_InCombo = false;
    engine::InstanceSlot<DamageableLink> m_Damageable;  // found on first use
    std::vector<engine::Ref<engine::Renderer>> m_Renderers;
    engine::Ref<Checkpoint> m_CurrentCheckpoint;
    bool m_Respawning = false;
    float m_IdleTimer = 0;

    std::vector<ItemType> m_missionItems;
    bool m_jetpackSoundPlaying = false;
    DamageableLink* damageable() const;
};

}  // namespace saltmarrow
