/*
 * Drives the player in two linked stages that share the speed, rotation and grounded fields.
 * FixedUpdate caches the animator state, turns input into speeds and a target rotation, and plays
 * sounds; OnAnimatorMove then moves the capsule by those speeds and writes back whether it stands
 * on ground, which the next FixedUpdate reads. With controlsEnabled false both stages stop. Death
 * and respawn run beside this: Die makes the player invulnerable, RespawnRoutine waits on the
 * cached animator state, fades and repositions, and RespawnFinished ends the invulnerability.
 */
#include "player/PlayerController.h"

#include "player/CameraPlayerFollow.h"
#include "player/CanvasControllerLink.h"
#include "player/Checkpoint.h"
#include "player/DamageableLink.h"
#include "player/PlayerAnimatorIds.h"
#include "player/PlayerInput.h"
#include "player/PlayerMissionLink.h"
#include "player/weapons/MeleeWeapon.h"
#include "player/weapons/RangeWeapon.h"

#include "game/DataManager.h"
#include "kit/CameraShake.h"
#include "kit/LinkedStateBehaviour.h"
#include "kit/RandomAudioPlayer.h"
#include "kit/ScreenFader.h"
#include "kit/SpawnEffect.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace saltmarrow {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace ids = player_animator;

namespace {
bool Contains(const std::vector<ItemType>& items, ItemType item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}
}  // namespace

// ---------------------------------------------------------------- creation

void PlayerController::Awake() {
    // The rig's camera is only a fallback; a camera already set on the component wins.
    if (cameraController && !playerCamera) playerCamera = cameraController->cameraObject;
    m_Input = PlayerInput::Instance() ? PlayerInput::Instance() : engine::FindObjectOfType<PlayerInput>();
    m_Animator = GetComponent<engine::Animator>();
    m_CharCtrl = GetComponent<engine::CharacterController>();
    s_Instance.Set(this);
    if (!characterHolder) characterHolder = engine::GameObject::FindWithTag("Characters");
    if (!alliedCharacterHolder) alliedCharacterHolder = engine::GameObject::FindWithTag("Allies");
    // Other bodies pass through the capsule; it still collides as it moves.
    if (m_CharCtrl) m_CharCtrl->detectCollisions = false;

    const DataManager* data = DataManager::Instance.get();
    if (!data || !data->ShopData)
        engine::Debug::LogWarning("PlayerController: no saved shop data; the player owns nothing");
    // Ownership decides both jetpack and god mode here, so the value haveJetpack was loaded with
    // is overwritten. Mission items start empty, so only bought items count.
    m_missionItems.clear();
    haveJetpack = Contains(boughtItems(), ItemType::jetpack);
    if (DamageableLink* d = damageable()) {
        const bool god = Contains(boughtItems(), ItemType::godmode);
        d->SetGod(god);
        // God mode both sets the flag and switches the damage component off; enableGodMode changes
        // the same pair.
        d->component()->SetEnabled(!god);
    }
}

const std::vector<ItemType>& PlayerController::boughtItems() const {
    // The method returns a reference, so the empty result must outlive the call; hence a static
    // instead of a local vector.
    static const std::vector<ItemType> none;
    const DataManager* data = DataManager::Instance.get();
    return data && data->ShopData ? data->ShopData->boughtItems : none;
}

// Finds the link on first use and remembers it. A failed search is not remembered, so with no such
// component every call scans the list again, and callers must handle null.
DamageableLink* PlayerController::damageable() const {
    // A component that is also a damage link, held in a slot so a destroyed one reads as gone.
    if (DamageableLink* cached = m_Damageable.get()) return cached;
    // DamageableLink is a separate base of the component, so each component is tested with
    // dynamic_cast, and the first match wins.
    for (const auto& c : gameObject()->components())
        if (auto* link = dynamic_cast<DamageableLink*>(c.get())) {
            const_cast<PlayerController*>(this)->m_Damageable.Set(link);
            return link;
        }
    return nullptr;
}

void PlayerController::OnEnable() {
    controlsEnabled = true;
    if (m_Animator) kit::LinkedStateBehaviour<PlayerController>::Initialise(m_Animator.get(), this);
    if (DamageableLink* d = damageable()) {
        d->AddDamageMessageReceiver(this);
        // The player starts invulnerable each time it is enabled; RespawnFinished is what lifts
        // this.
        d->SetInvulnerable(true);
    }
    SetUpWeapons();
    CollectRenderers();
    if (jetpackObject) jetpackObject->SetActive(haveJetpack);
    if (CanvasControllerLink* hud = CanvasControllerLink::current.get()) hud->enablePlayerControls();
}

void PlayerController::OnDisable() {
    // Nothing probes the ground while the controller is off (carried aboard a boat): the last
    // step's "grounded" would stand for wherever the character is carried.
    m_IsGrounded = false;
    // Undoes the subscription made in OnEnable, so repeated enabling and disabling keeps the two
    // calls paired.
    if (DamageableLink* d = damageable()) d->RemoveDamageMessageReceiver(this);
    EnableRenderers();
    if (CanvasControllerLink* hud = CanvasControllerLink::current.get()) hud->disablePlayerControls();
    ShowAmmunitionText(false);
}

void PlayerController::OnDestroy() {
    s_Instance.Clear(this);
}

// ---------------------------------------------------------------- input helpers

bool PlayerController::IsMoveInput() const {
    if (!m_Input) return false;
    const Vector2 m = m_Input->MoveInput();
    return !Mathf::Approximately(m.x * m.x + m.y * m.y, 0.0f);
}

bool PlayerController::JumpHeld() const { return m_Input && m_Input->JumpInput(); }
bool PlayerController::AttackHeld() const { return m_Input && m_Input->Attack(); }
float PlayerController::StepTime() const { return engine::Time::deltaTime(); }

// ---------------------------------------------------------------- physics step

void PlayerController::FixedUpdate() {
    if (!controlsEnabled) {
        m_IsGrounded = false;  // no step, no ground probe
        return;
    }
    // The cached state comes first because input blocking, StateTime and PlayAudio below all read
    // it.
    CacheAnimatorState();
    UpdateInputBlocking();
    EquipMeleeAndRangeWeapon(IsWeaponEquiped());
    if (m_Animator) {
        // normalizedTime counts whole loops, so only the fraction is passed on: 2.25 becomes 0.25.
        m_Animator->SetFloat(ids::StateTime(), Mathf::Repeat(m_CurrentStateInfo.normalizedTime, 1.0f));
        // Last step's attack requests are withdrawn before ChooseAttack runs, so an unused trigger
        // cannot start a swing later.
        m_Animator->ResetTrigger(ids::MeleeAttack());
        m_Animator->SetBool(ids::Grenade(), false);
    }
    ChooseAttack();
    CalculateForwardMovement();
    CalculateVerticalMovement();
    SetTargetRotation();
    UpdateOrientation();
    AutoAim();
    PlayAudio();
    TimeoutToIdle();
    // Must stay after PlayAudio, which finds landings and jumps by comparing the two flags. Copied
    // earlier, they would be equal and neither sound would play.
    m_PreviouslyGrounded = m_IsGrounded;
    UpdateJetpackEffect();
    UpdateAmmunition();
}

void PlayerController::CacheAnimatorState() {
    // The old values are saved before the early return. With no ready animator, current and
    // previous therefore become equal and PlayAudio sees no state change.
    m_PreviousCurrentStateInfo = m_CurrentStateInfo;
    m_PreviousNextStateInfo = m_NextStateInfo;
    m_PreviousIsAnimatorTransitioning = m_IsAnimatorTransitioning;
    if (!m_Animator || !m_Animator->isInitialized()) return;
    m_CurrentStateInfo = m_Animator->GetCurrentAnimatorStateInfo(0);
    m_NextStateInfo = m_Animator->GetNextAnimatorStateInfo(0);
    m_IsAnimatorTransitioning = m_Animator->IsInTransition(0);
    const int layers = m_Animator->layerCount();
    stateInfo0 = m_CurrentStateInfo;
    // A layer the animator lacks gets a blank state instead of being queried.
    stateInfo1 = layers > 1 ? m_Animator->GetCurrentAnimatorStateInfo(1) : engine::AnimatorStateInfo{};
    stateInfo2 = layers > 2 ? m_Animator->GetCurrentAnimatorStateInfo(2) : engine::AnimatorStateInfo{};
}

void PlayerController::UpdateInputBlocking() {
    if (!m_Input) return;
    // Input locks as soon as a transition into a tagged state begins, and unlocks as soon as one
    // out of it begins, unless the next state is tagged too.
    const bool inputBlocked = m_CurrentStateInfo.IsTag("BlockInput") && !m_IsAnimatorTransitioning;
    m_Input->playerControllerInputBlocked = inputBlocked || m_NextStateInfo.IsTag("BlockInput");
}

void PlayerController::CalculateForwardMovement() {
    const Vector2 raw = m_Input ? m_Input->MoveInput() : Vector2(0, 0);
    Vector2 m = raw;
    // Only input longer than 1 is shortened, so a half-pushed stick keeps its half speed. The two
    // animator speeds below use the raw axes.
    if (m.x * m.x + m.y * m.y > 1.0f) m = glm::normalize(m);

    m_DesiredAnimatorForwardSpeed = raw.y * maxForwardSpeed;
    m_DesiredHorizontalSpeed = raw.x * maxForwardSpeed;
    m_DesiredForwardSpeed = glm::length(m) * maxForwardSpeed;

    // Diagonals are damped: an exact diagonal runs at half speed.
    const float t = Mathf::Clamp01(std::fabs(std::fabs(m_DesiredHorizontalSpeed) - std::fabs(m_DesiredAnimatorForwardSpeed)));
    // The damping fades out once the two axis speeds differ by 1. At maxForwardSpeed 8, input
    // (0.5, 0.55) gives speeds 4 and 4.4, so t is 0.4 and d is 1.6; input (0, 1) gives t 1 and d
    // 1, full speed.
    const float d = Mathf::Lerp(2.0f, 1.0f, t);

    const bool moving = IsMoveInput();
    const float acceleration = moving ? k_GroundAcceleration : k_GroundDeceleration;
    const float dt = StepTime();
    // Speeds approach their targets by a fixed amount per step. At 20 units/s² and a 0.02 s step
    // that is 0.4, so reaching 8 from rest takes 20 steps.
    m_ForwardSpeed = Mathf::MoveTowards(m_ForwardSpeed, m_DesiredForwardSpeed / d, acceleration * dt);
    m_AnimatorForwardSpeed = Mathf::MoveTowards(m_AnimatorForwardSpeed, m_DesiredAnimatorForwardSpeed, acceleration * dt);
    m_HorizontalSpeed = Mathf::MoveTowards(m_HorizontalSpeed, m_DesiredHorizontalSpeed, acceleration * dt);
    if (m_Animator) {
        m_Animator->SetFloat(ids::HorizontalSpeed(), m_HorizontalSpeed);
        m_Animator->SetFloat(ids::ForwardSpeed(), m_AnimatorForwardSpeed);
    }
    // The body's speed drops to zero at once when input ends, while the two animator speeds keep
    // easing down at k_GroundDeceleration so the animation blends out.
    if (!moving) m_ForwardSpeed = 0;
}

void PlayerController::CalculateVerticalMovement() {
    const float dt = StepTime();
    const bool jump = JumpHeld();
    if (haveJetpack) {
        if (m_IsGrounded) {
            // A small downward speed, -20 * 0.3 = -6 by default, keeps the capsule pressed to the
            // ground so it stays grounded on slopes and steps.
            m_VerticalSpeed = -gravity * k_StickingGravityProportion;
            // With the jetpack no release of the button is needed: holding jump lifts off again
            // right after touching down.
            if (jump) {
                m_IsGrounded = false;
                m_VerticalSpeed = jumpSpeed;
            }
            return;
        }
        if (jump) {
            // Thrust replaces gravity while jump is held. The limit is tested before adding, so
            // the speed can end up to one step's thrust above jumpSpeed: at 20 units/s² and 0.02
            // s, 9.9 becomes 10.3.
            if (m_VerticalSpeed < jumpSpeed) m_VerticalSpeed += jetpackPower * dt;
            return;
        }
        if (AttackHeld() || m_InAttack) {
            const float now = engine::Time::inFixedTimeStep() ? engine::Time::fixedTime() : engine::Time::time();
            // Hovering overwrites the speed, so any fall stops at once. The speed swings between
            // -1 and 1 unit/s; with floating at 5 the height sways about 0.2 units either way.
            m_VerticalSpeed = std::sin(now * floating);
            return;
        }
    } else {
        // Jump must be seen released on the ground before the next jump, so holding the button
        // does not make the player bounce.
        if (!jump && m_IsGrounded) m_ReadyToJump = true;
        if (m_IsGrounded) {
            m_VerticalSpeed = -gravity * k_StickingGravityProportion;
            if (jump && m_ReadyToJump && !m_InCombo) {
                m_VerticalSpeed = jumpSpeed;
                m_IsGrounded = false;
                m_ReadyToJump = false;
            }
            return;
        }
        // Letting go while still rising adds this to gravity, giving short hops. With the
        // defaults, a held jump rises about 10² / (2 * 20) = 2.5 units; released at once it rises
        // about 10² / (2 * 30) = 1.7.
        if (!jump && m_VerticalSpeed > 0.0f) m_VerticalSpeed -= k_JumpAbortSpeed * dt;
    }
    if (Mathf::Approximately(m_VerticalSpeed, 0.0f)) m_VerticalSpeed = 0.0f;
    // Reached only in the air: without the jetpack, or with it when the player neither thrusts nor
    // hovers. The grounded branches return earlier, so the sticking speed never builds up.
    m_VerticalSpeed -= gravity * dt;
}

void PlayerController::SetTargetRotation() {
    if (!playerCamera) return;
    Vector3 forward = playerCamera->transform()->forward();
    // Only the camera's heading counts; keeping its pitch would tilt the character.
    forward.y = 0;
    forward = engine::Vec3::Normalized(forward);
    // A camera looking straight up or down has no heading, so the previous target rotation and
    // angle stay in use.
    if (engine::Vec3::SqrMagnitude(forward) == 0) return;
    m_TargetRotation = engine::Quat::LookRotation(forward);
    const Vector3 own = transform()->forward();
    const float current = std::atan2(own.x, own.z) * Mathf::Rad2Deg;
    const float wanted = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    // DeltaAngle takes the short way round: from 170 to -170 degrees gives 20, not -340.
    m_AngleDiff = Mathf::DeltaAngle(current, wanted);
}

void PlayerController::UpdateOrientation() {
    // The factor is pi / 180, as m_AngleDiff is in degrees: 90 becomes about 1.57.
    if (m_Animator) m_Animator->SetFloat(ids::AngleDeltaRad(), m_AngleDiff * 0.017453292f);
    // Only a player walking on the ground without attacking turns gradually. Standing, airborne or
    // attacking, the body takes the camera's heading at once.
    if (IsMoveInput() && m_IsGrounded && !AttackHeld()) {
        const float ratio = m_DesiredForwardSpeed > 0 ? m_ForwardSpeed / m_DesiredForwardSpeed : 0.0f;
        // The faster the player runs, the slower it turns: 1200 degrees/s from rest, 400 at full
        // straight speed. m_DesiredForwardSpeed is undamped, so a steady exact diagonal has ratio
        // 0.5 and turns at 800.
        const float turnSpeed = Mathf::Lerp(maxTurnSpeed, minTurnSpeed, ratio);
        m_TargetRotation = engine::Quat::RotateTowards(transform()->rotation(), m_TargetRotation, turnSpeed * StepTime());
    }
    transform()->SetRotation(m_TargetRotation);
}

void PlayerController::PlayAudio() {
    const float footFall = m_Animator && m_Animator->isInitialized() ? m_Animator->GetFloat(ids::FootFall()) : 0.0f;
    if (kit::RandomAudioPlayer* steps = footstepPlayer.get()) {
        // One step sound per rise of the FootFall curve. A curve of 0.5, 0.5, 0 plays a clip, then
        // clears playing, then sets canPlay again; while the curve stays high, canPlay stays false
        // and nothing repeats.
        if (footFall > 0.01f && !steps->playing && steps->canPlay) {
            steps->playing = true;
            steps->canPlay = false;
            steps->PlayRandomClip();
        } else if (steps->playing) {
            steps->playing = false;
        } else if (footFall < 0.01f && !steps->canPlay) {
            steps->canPlay = true;
        }
    }
    if (m_IsGrounded && !m_PreviouslyGrounded) {
        if (landingPlayer) landingPlayer->PlayRandomClip(m_CurrentWalkingSurface.get(), m_ForwardSpeed < 4 ? 0 : 1);
        if (emoteLandingPlayer) emoteLandingPlayer->PlayRandomClip();
    }
    // The upward speed tells a jump from walking off an edge, where the player leaves the ground
    // with the negative sticking speed.
    if (!m_IsGrounded && m_PreviouslyGrounded && m_VerticalSpeed > 0 && emoteJumpPlayer) emoteJumpPlayer->PlayRandomClip();

    const int now = m_CurrentStateInfo.shortNameHash;
    // Voices play only on the step where the base layer's state changes. A hash of 0 means no
    // state has been read yet.
    if (now == 0 || now == m_PreviousCurrentStateInfo.shortNameHash) return;
    if (now == ids::HurtState()) {
        if (hurtAudioPlayer) hurtAudioPlayer->PlayRandomClip();
    } else if (now == ids::DeathState()) {
        if (emoteDeathPlayer) emoteDeathPlayer->PlayRandomClip();
    } else if (now == ids::Combo1State() || now == ids::Combo2State() || now == ids::Combo3State() ||
               now == ids::Combo4State()) {
        if (emoteAttackPlayer) emoteAttackPlayer->PlayRandomClip();
    }
}

void PlayerController::TimeoutToIdle() {
    const bool inputDetected = IsMoveInput() || (m_Input && (m_Input->Attack() || m_Input->JumpInput() ||
                                                             m_Input->Attack2() || m_Input->Grenade()));
    if (m_IsGrounded && !inputDetected) {
        m_IdleTimer += StepTime();
        if (m_IdleTimer >= idleTimeout) {
            // Starting the count again makes the trigger fire every idleTimeout seconds for as
            // long as the player stands idle.
            m_IdleTimer = 0;
            if (m_Animator) m_Animator->SetTrigger(ids::TimeoutToIdle());
        }
    } else {
        m_IdleTimer = 0;
        // Withdraws a trigger the animator has not used yet, so an idle animation does not begin
        // just after the player acts or leaves the ground.
        if (m_Animator) m_Animator->ResetTrigger(ids::TimeoutToIdle());
    }
    if (m_Animator) m_Animator->SetBool(ids::InputDetected(), inputDetected);
}

void PlayerController::UpdateJetpackEffect() {
    const bool firing = AttackHeld() || m_InAttack;
    // Matches the thrust and hover cases in CalculateVerticalMovement, so the flame shows whenever
    // the jetpack holds the player up.
    const bool on = haveJetpack && (JumpHeld() || (firing && !m_IsGrounded));
    if (jetpackEngineObject) jetpackEngineObject->SetActive(on);
    engine::AudioSource* sound = jetpackObject ? jetpackObject->GetComponent<engine::AudioSource>() : nullptr;
    if (on) {
        if (sound && !sound->isPlaying()) sound->Play();
        m_jetpackSoundPlaying = true;
    } else {
        // The flag limits Stop to the step where the jetpack goes off, instead of calling it on
        // every step without thrust.
        if (sound && m_jetpackSoundPlaying) sound->Stop();
        m_jetpackSoundPlaying = false;
    }
}

// ---------------------------------------------------------------- animator move

void PlayerController::OnAnimatorMove() {
    if (!controlsEnabled) return;
    const float dt = StepTime();
    Vector3 movement{0, 0, 0};
    // While m_InAttack2 is set there is no sideways or forward movement and no ground probe, but
    // the vertical speed below still applies.
    if (!m_InAttack2) {
        maxForwardSpeed = 8;
        ProbeGround();
        const Vector2 input = m_Input ? m_Input->MoveInput() : Vector2(0, 0);
        Vector3 f = transform()->forward();
        if (playerCamera) {
            const float angle = engine::Vec3::Angle(playerCamera->transform()->forward(), f);
            // When the body faces away from the camera's view direction, forward is reversed so
            // that pushing forward still moves the player the way the camera looks.
            if (angle > 95.0f && angle < 275.0f) f = -f;
        }
        // Input scales the speed a second time, since m_ForwardSpeed already depends on it. Half a
        // stick straight ahead settles at speed 4 and moves at 0.5 * 4 = 2 units/s, a quarter of
        // full speed. Strafing is slower by 1.2: about 6.7 instead of 8.
        movement = f * input.y * m_ForwardSpeed * dt + transform()->right() * input.x * (m_ForwardSpeed / 1.2f) * dt;
    }
    // Only the animation's rotation is taken over; its displacement is not, as movement comes from
    // the speeds above.
    if (m_Animator) transform()->SetRotation(transform()->rotation() * m_Animator->deltaRotation());
    movement += engine::Vectors::up * m_VerticalSpeed * dt;
    if (m_CharCtrl) {
        m_CharCtrl->Move(movement);
        // Read after Move, because the capsule's contact with the ground comes from that move.
        // This is the value the next FixedUpdate works with.
        m_IsGrounded = m_CharCtrl->isGrounded();
    } else {
        transform()->SetPosition(transform()->position() + movement);
    }
    // Recorded after the move, so isGroundedHere can tell whether something else has relocated the
    // player since.
    m_GroundProbedAt = transform()->position();
    m_GroundProbed = true;
    if (m_Animator) {
        // Written only in the air, so after touchdown the animator still holds the last falling
        // speed.
        if (!m_IsGrounded) m_Animator->SetFloat(ids::AirborneVerticalSpeed(), m_VerticalSpeed);
        m_Animator->SetBool(ids::Grounded(), m_IsGrounded);
        m_Animator->SetBool(ids::HaveJetpack(), haveJetpack);
    }
    UpdateFireReadiness();
}

// ---------------------------------------------------------------- per frame

void PlayerController::LateUpdate() {
    CameraPlayerFollow* rig = cameraController.get();
    if (!rig) return;
    const float x = m_Input ? m_Input->MoveInput().x : 0.0f;
    // Both directions push the offset to the positive side, but unequally: x = 1 adds 0.4 and x =
    // -1 adds 0.1. The offset is set from xAxisOffset each frame, so it does not accumulate.
    const float k = x >= 0 ? 0.4f : -0.1f;
    rig->targetOffset.x = k * x + rig->xAxisOffset;
}

// ---------------------------------------------------------------- damage, death, respawn

bool PlayerController::isGroundedHere() const {
    if (!m_IsGrounded || !m_GroundProbed) return false;
    const Vector3 moved = transform()->position() - m_GroundProbedAt;
    // Squared lengths avoid a square root: 0.04 units away still counts as grounded here, 0.06
    // does not.
    return moved.x * moved.x + moved.y * moved.y + moved.z * moved.z <= k_GroundedHereTolerance * k_GroundedHereTolerance;
}

Checkpoint* PlayerController::currentCheckpoint() const { return m_CurrentCheckpoint.get(); }

void PlayerController::SetCheckpoint(Checkpoint* checkpoint) {
    // Null is ignored, so the last checkpoint reached stays the respawn place.
    if (checkpoint) m_CurrentCheckpoint = checkpoint;
}

void PlayerController::OnReceiveMessage(MessageType type, engine::Component*, const DamageMessage& msg) {
    switch (type) {
        case MessageType::DAMAGED: Damaged(msg); break;
        case MessageType::DEAD: Die(msg); break;
        default: break;
    }
}

void PlayerController::Damaged(const DamageMessage& msg) {
    // A hit during a grenade toss does not break off the throw, though the hit direction, camera
    // shake and sound below still happen.
    if (m_Animator && !m_CurrentStateInfo.IsName("Base Layer.TossGrenade")) m_Animator->SetTrigger(ids::Hurt());
    Vector3 toSource = msg.damageSource - transform()->position();
    toSource.y = 0;
    // The direction to the source is taken in the player's own axes, and local z goes to
    // HurtFromY. It is not normalised: a source 3 units straight ahead gives X 0, Y 3.
    const Vector3 local = transform()->InverseTransformDirection(toSource);
    if (m_Animator) {
        m_Animator->SetFloat(ids::HurtFromX(), local.x);
        m_Animator->SetFloat(ids::HurtFromY(), local.z);
    }
    kit::CameraShake::Shake(0.05f, 0.4f);
    if (hurtAudioPlayer) hurtAudioPlayer->PlayRandomClip();
}

// Dying does not itself start the respawn; that takes a separate call to Respawn. The player stays
// invulnerable until RespawnFinished.
void PlayerController::Die(const DamageMessage&) {
    if (m_Animator) m_Animator->SetTrigger(ids::Death());
    m_ForwardSpeed = 0;
    m_VerticalSpeed = 0;
    m_Respawning = true;
    if (DamageableLink* d = damageable()) d->SetInvulnerable(true);
}

void PlayerController::Respawn() { StartCoroutine(RespawnRoutine()); }

engine::Routine PlayerController::RespawnRoutine() {
    // During a mission, death fails the mission instead, and the routine ends without fading or
    // moving the player.
    if (PlayerMissionLink::CurrentMissionId() != 0) {
        if (PlayerMissionLink* flow = PlayerMissionLink::flow.get()) flow->MissionFailed();
        co_return;
    }
    // Waits until the animator starts to leave the death state. Both fields change only in
    // CacheAnimatorState, so this needs FixedUpdate running with controls enabled.
    while (!(m_CurrentStateInfo.shortNameHash == ids::DeathState() && m_IsAnimatorTransitioning))
        co_await engine::NextFrame{};

    // The screen is fully black before the player is moved, so the jump to the checkpoint is not
    // seen.
    co_await kit::ScreenFader::FadeSceneOut(kit::FadeType::Black);
    while (kit::ScreenFader::IsFading()) co_await engine::NextFrame{};

    kit::SpawnEffect* spawn = GetComponentInChildren<kit::SpawnEffect>(true);
    if (spawn) spawn->SetEnabled(true);
    // Without a checkpoint the player comes back where it died.
    if (Checkpoint* checkpoint = m_CurrentCheckpoint.get()) {
        engine::Transform* place = checkpoint->transform();
        transform()->SetPosition(place->position());
        transform()->SetRotation(place->rotation());
        // UpdateOrientation writes m_TargetRotation to the transform, so without this the old
        // heading would return whenever no camera supplies a new one.
        m_TargetRotation = place->rotation();
    }
    if (m_Animator) m_Animator->SetTrigger(ids::Respawn());
    if (spawn) spawn->StartEffect();

    co_await kit::ScreenFader::FadeSceneIn();
    // Restores the damage state only after the fade-in; invulnerability stays on until
    // RespawnFinished.
    if (DamageableLink* d = damageable()) d->ResetDamage();
}

void PlayerController::RespawnFinished() {
    m_Respawning = false;
    if (DamageableLink* d = damageable()) d->SetInvulnerable(false);
}

void PlayerController::PlayStep() {
    if (footstepPlayer) footstepPlayer->PlayRandomClip();
}

// ---------------------------------------------------------------- equipment

void PlayerController::activateJetpack() {
    // This flag also switches CalculateVerticalMovement to its flying branch. Neither item list
    // changes, so the caller records whether the jetpack is lent.
    haveJetpack = true;
    if (jetpackObject) jetpackObject->SetActive(true);
}

void PlayerController::deativateJetpack() {
    haveJetpack = false;
    if (jetpackObject) jetpackObject->SetActive(false);
}

void PlayerController::enableGodMode() {
    if (DamageableLink* d = damageable()) {
        d->component()->SetEnabled(false);
        d->SetGod(true);
    }
}

void PlayerController::resetWeapons() {
    // The list must be checked before it is cleared, or a lent jetpack would stay on. NextWeapon
    // comes last, so it runs with no lent items listed.
    if (Contains(m_missionItems, ItemType::jetpack)) deativateJetpack();
    m_missionItems.clear();
    NextWeapon();
}

// ---------------------------------------------------------------- registration

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
    // The strings are the names other systems look these members up by, so odd spellings such as
    // "activeMeleeWeaponIdex" must not be changed on one side alone.
    t.Field("maxForwardSpeed", &PlayerController::maxForwardSpeed);
    t.Field("gravity", &PlayerController::gravity);
    t.Field("jumpSpeed", &PlayerController::jumpSpeed);
    t.Field("minTurnSpeed", &PlayerController::minTurnSpeed);
    t.Field("maxTurnSpeed", &PlayerController::maxTurnSpeed);
    t.Field("idleTimeout", &PlayerController::idleTimeout);
    t.Field("haveJetpack", &PlayerController::haveJetpack);
    t.Field("jetpackPower", &PlayerController::jetpackPower);
    t.Field("floating", &PlayerController::floating);
    t.Field("jetpackObject", &PlayerController::jetpackObject);
    t.Field("jetpackEngineObject", &PlayerController::jetpackEngineObject);
    t.Field("characterHolder", &PlayerController::characterHolder);
    t.Field("alliedCharacterHolder", &PlayerController::alliedCharacterHolder);
    t.Field("footstepPlayer", &PlayerController::footstepPlayer);
    t.Field("hurtAudioPlayer", &PlayerController::hurtAudioPlayer);
    t.Field("landingPlayer", &PlayerController::landingPlayer);
    t.Field("emoteLandingPlayer", &PlayerController::emoteLandingPlayer);
    t.Field("emoteDeathPlayer", &PlayerController::emoteDeathPlayer);
    t.Field("emoteAttackPlayer", &PlayerController::emoteAttackPlayer);
    t.Field("emoteJumpPlayer", &PlayerController::emoteJumpPlayer);
    t.Field("controlsEnabled", &PlayerController::controlsEnabled);
    t.Field("cameraController", &PlayerController::cameraController);
    t.Field("playerCamera", &PlayerController::playerCamera);
    t.Field("canAttack", &PlayerController::canAttack);
    t.Field("autoAimAngle", &PlayerController::autoAimAngle);
    t.Field("canMelee", &PlayerController::canMelee);
    t.Field("justFired", &PlayerController::justFired);
    t.Field("activeMeleeWeaponIdex", &PlayerController::activeMeleeWeaponIdex);
    t.Field("meleeWeapons", &PlayerController::meleeWeapons);
    t.Field("rangedWeapons", &PlayerController::rangedWeapons);
    t.Field("grenadeHolder", &PlayerController::grenadeHolder);
    t.Field("activeRangedWeaponIndex", &PlayerController::activeRangedWeaponIndex);
    t.Field("shootPlayer", &PlayerController::shootPlayer);
    t.Field("enemy", &PlayerController::enemy);
    t.Field("attackButtonImage", &PlayerController::attackButtonImage);
    t.Field("ammunitonText", &PlayerController::ammunitonText);
    t.Field("grenadeAmmunition", &PlayerController::grenadeAmmunition);
    t.Field("viewBlockerLayerMask", &PlayerController::viewBlockerLayerMask);
    t.Field("canSee", &PlayerController::canSee);
    t.Field("eyePos", &PlayerController::eyePos);
    t.Field("toEnemy", &PlayerController::toEnemy);
    t.Field("cameraObject", &PlayerController::cameraObject);
    t.Field("forwardAim", &PlayerController::forwardAim);
    t.Field("randomDirection", &PlayerController::randomDirection);
    // Reading gives a copy and writing replaces the whole list. Writing does not switch the
    // jetpack on; activateJetpack does that.
    t.Property<std::vector<ItemType>>(
        "missionItems", [](const PlayerController& p) { return p.m_missionItems; },
        [](PlayerController& p, const std::vector<ItemType>& v) { p.m_missionItems = v; });
    // Read-only views of the movement state, for automation and tests.
    auto view = [&t](const char* name, float (PlayerController::*get)() const) {
        // The empty setter drops writes silently. The member pointer is captured by value because
        // the stored getter outlives this function.
        t.template Property<float>(name, [get](const PlayerController& p) { return (p.*get)(); },
                                   [](PlayerController&, float) {});
    };
    view("forwardSpeed", &PlayerController::forwardSpeed);
    view("verticalSpeed", &PlayerController::verticalSpeed);
    view("animatorForwardSpeed", &PlayerController::animatorForwardSpeed);
    // These flags also ignore writes, so outside code cannot upset the movement and attack state.
    t.Property<bool>("isGrounded", [](const PlayerController& p) { return p.m_IsGrounded; }, [](PlayerController&, bool) {});
    t.Property<bool>("m_InAttack", [](const PlayerController& p) { return p.m_InAttack; }, [](PlayerController&, bool) {});
    t.Property<bool>("m_InAttack2", [](const PlayerController& p) { return p.m_InAttack2; }, [](PlayerController&, bool) {});
    t.Property<bool>("respawning", [](const PlayerController& p) { return p.m_Respawning; }, [](PlayerController&, bool) {});
    t.Field("m_CurrentCheckpoint", &PlayerController::m_CurrentCheckpoint);
    // Methods callable by name, including the ones animations call at the moment of a swing, shot
    // or throw.
    t.Operation("SetCheckpoint", &PlayerController::SetCheckpoint);
    t.Operation("Respawn", &PlayerController::Respawn);
    t.Operation("RespawnFinished", &PlayerController::RespawnFinished);
    t.Operation("PlayStep", &PlayerController::PlayStep);
    t.Operation("activateJetpack", &PlayerController::activateJetpack);
    t.Operation("deativateJetpack", &PlayerController::deativateJetpack);
    t.Operation("enableGodMode", &PlayerController::enableGodMode);
    t.Operation("resetWeapons", &PlayerController::resetWeapons);
    t.Operation("NextWeapon", &PlayerController::NextWeapon);
    t.Operation("SetCanAttack", &PlayerController::SetCanAttack);
    t.Operation("MeleeAttackStart", &PlayerController::MeleeAttackStart);
    t.Operation("MeleeAttackEnd", &PlayerController::MeleeAttackEnd);
    t.Operation("ResetMeleeHits", &PlayerController::ResetMeleeHits);
    t.Operation("RifleAttackStart", &PlayerController::RifleAttackStart);
    t.Operation("RifleAttackEnd", &PlayerController::RifleAttackEnd);
    t.Operation("ThrowGrenade", &PlayerController::ThrowGrenade);
    t.Operation("removeWeapon", &PlayerController::removeWeapon);
    t.Operation("NextMeleeWeapon", &PlayerController::NextMeleeWeapon);
}

}  // namespace saltmarrow
