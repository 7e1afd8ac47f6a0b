/*
 * Keeps one remembered target per character and turns the calls of the animator's states into
 * movement, attacks and sounds. FindTarget feeds it all: it compares the latest scan with
 * m_Target, and taking up a target also registers a follower with the target's distributor.
 * Pursuit then works through that follower, while m_Controller does the walking and the animator
 * receives triggers and flags in return. OnEnable must run first, since it finds the motor and
 * animator and signs up for damage messages. Those messages lead to ApplyDamage or Death, and
 * Death takes the motor away, so code here checks for it before use.
 */
#include "npc/enemy/CharacterBehaviour.h"

#include "player/PlayerInput.h"
#include "player/damage/Damageable.h"
#include "player/weapons/RangeWeapon.h"

#include "kit/CameraShake.h"
#include "kit/LinkedStateBehaviour.h"
#include "kit/NavigationMotor.h"
#include "kit/RandomAudioPlayer.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

namespace saltmarrow {

using engine::Vector3;

// The names are hashed once, on the first call. The initialiser is positional, so its order must
// match the fields of AnimatorIds; a swapped pair would compile and drive the wrong parameters.
const CharacterBehaviour::AnimatorIds& CharacterBehaviour::ids() {
    static const AnimatorIds ids{
        engine::Animator::StringToHash("InPursuit"),        engine::Animator::StringToHash("Attack"),
        engine::Animator::StringToHash("Hit"),              engine::Animator::StringToHash("VerticalHitDot"),
        engine::Animator::StringToHash("HorizontalHitDot"), engine::Animator::StringToHash("Thrown"),
        engine::Animator::StringToHash("Grounded"),         engine::Animator::StringToHash("Spotted"),
        engine::Animator::StringToHash("NearBase"),         engine::Animator::StringToHash("BrakkusIdle"),
    };
    return ids;
}

engine::Animator* CharacterBehaviour::animator() const { return m_Animator.get(); }

void CharacterBehaviour::WarnOnce(int reason, const std::string& text) {
    // Each reason from 0 to 31 owns one bit of m_Warned: reason 3 gives 1 << 3 = 8. A reason of 32
    // would share the bit of reason 0, so new reasons should stay below 32.
    const unsigned bit = 1u << (reason & 31);
    if (m_Warned & bit) return;
    m_Warned |= bit;
    engine::Debug::LogWarning(gameObject()->name(), ": ", text);
}

void CharacterBehaviour::OnEnable() {
    m_Controller = GetComponent<kit::NavigationMotor>();
    if (!m_Controller) m_Controller = GetComponentInChildren<kit::NavigationMotor>();
    m_OriginalPosition = transform()->position();
    m_Animator = GetComponent<engine::Animator>();
    if (!m_Animator) m_Animator = GetComponentInChildren<engine::Animator>();
    if (engine::Animator* a = m_Animator.get()) {
        // A random start point within the idle clip keeps characters enabled together from moving
        // in step.
        if (a->isInitialized() && a->HasState(0, ids().idleState)) a->Play(ids().idleState, 0, engine::Random::Range(0.0f, 0.999f));
        else WarnOnce(0, "the animator has no \"BrakkusIdle\" state; the character stands still");
        kit::LinkedStateBehaviour<CharacterBehaviour>::Initialise(a, this);
    } else {
        WarnOnce(1, "no animator; the character stands still");
    }
    if (!m_Controller) WarnOnce(2, "no navigation motor; the character cannot walk");
    // A marker replaces the spawn position noted above, so both the walk back and the "NearBase"
    // flag then refer to the marker.
    if (engine::GameObject* marker = DirectionToGoAfterSpawn.get()) m_OriginalPosition = marker->transform()->position();
    m_Damageable = GetComponent<Damageable>();
    if (Damageable* d = m_Damageable.get()) d->AddDamageMessageReceiver(this);
}

// Gives the place at the target back and signs off from the Damageable, undoing what FindTarget
// and OnEnable set up.
void CharacterBehaviour::OnDisable() {
    UnregisterFollower();
    if (Damageable* d = m_Damageable.get()) d->RemoveDamageMessageReceiver(this);
}

void CharacterBehaviour::FixedUpdate() {
    engine::Animator* a = m_Animator.get();
    if (!a) return;
    // Characters freeze while something (the pause menu) has taken control from the player.
    PlayerInput* input = PlayerInput::Instance();
    a->speed = input && input->HaveControl() ? 1.0f : 0.0f;
    if (kit::NavigationMotor* motor = m_Controller.get()) a->SetBool(ids().grounded, motor->grounded());
    // Height is left out, so a base on a slope still counts as reached. The comparison is between
    // squares: the default 0.01 means closer than 0.1 units.
    const Vector3 away = transform()->position() - m_OriginalPosition;
    a->SetBool(ids().nearBase, away.x * away.x + away.z * away.z < NearBaseSquared());
}

void CharacterBehaviour::UnregisterFollower() {
    if (!m_FollowerInstance) return;
    if (kit::TargetDistributor* d = m_FollowerInstance->distributor.get()) d->UnregisterFollower(m_FollowerInstance);
}

void CharacterBehaviour::AdoptTarget(engine::GameObject* seen) {
    m_Target = seen;
    kit::TargetDistributor* distributor = seen->GetComponent<kit::TargetDistributor>();
    if (!distributor) distributor = seen->GetComponentInChildren<kit::TargetDistributor>();
    if (distributor) m_FollowerInstance = distributor->RegisterNewFollower();
}

// A target out of sight is dropped only when it has been unseen for timeToStopPursuit and is also
// beyond the scan radius. With 2 s and a radius of 10, a target hidden for 5 s at 8 units is kept,
// and at 11 units it is let go. Any sighting sets the timer back to zero, so separate short losses
// do not add up.
void CharacterBehaviour::FindTarget() {
    engine::GameObject* seen = Scan();
    actualTarget = seen;
    if (m_Target) {
        if (!seen) {
            m_TimerSinceLostTarget += engine::Time::deltaTime();
            if (m_TimerSinceLostTarget >= timeToStopPursuit &&
                engine::Vec3::Distance(m_Target->transform()->position(), transform()->position()) > scanRadius()) {
                UnregisterFollower();
                m_Target = nullptr;
            }
        } else {
            if (seen != m_Target.get()) {
                // The old place must be given up first, because AdoptTarget may overwrite
                // m_FollowerInstance, the only handle this class has on it.
                UnregisterFollower();
                AdoptTarget(seen);
            }
            m_TimerSinceLostTarget = 0;
        }
    } else if (seen) {
        // Only a sighting with no target remembered sets "Spotted"; switching from one target to
        // another does not.
        if (engine::Animator* a = m_Animator.get()) a->SetTrigger(ids().spotted);
        AdoptTarget(seen);
        m_TimerSinceLostTarget = 0;
    }
}

void CharacterBehaviour::StartPursuit() {
    if (m_FollowerInstance) {
        m_FollowerInstance->requireSlot = true;
        RequestTargetPosition();
    }
    if (engine::Animator* a = m_Animator.get()) a->SetBool(ids().inPursuit, true);
}

void CharacterBehaviour::StopPursuit() {
    if (m_FollowerInstance) m_FollowerInstance->requireSlot = false;
    if (engine::Animator* a = m_Animator.get()) a->SetBool(ids().inPursuit, false);
}

// Asks for the point on the ring nearest to the character, measured on the level. With
// attackDistance 30 the ring is 30 * 0.9 = 27, so a character 100 units along +x from its target
// asks for the point 27 units along +x. Staying under the full distance leaves room for the strict
// test in TargetInReachAndSight.
void CharacterBehaviour::RequestTargetPosition() {
    if (!m_FollowerInstance || !m_Target) return;
    const Vector3 targetPos = m_Target->transform()->position();
    Vector3 fromTarget = transform()->position() - targetPos;
    fromTarget.y = 0;
    m_FollowerInstance->requiredPoint = targetPos + engine::Vec3::Normalized(fromTarget) * (attackDistance * k_PursuitRing);
}

void CharacterBehaviour::WalkBackToBase() {
    UnregisterFollower();
    // Forgetting the target makes FindTarget treat the next sighting as a new one, with its
    // "Spotted" trigger and a new registration.
    m_Target = nullptr;
    StopPursuit();
    if (kit::NavigationMotor* motor = m_Controller.get()) {
        motor->SetTarget(m_OriginalPosition);
        // BeginAttack switches following off, so it is switched on again here in case the attack
        // was left without it.
        motor->SetFollowNavmeshAgent(true);
    }
}

void CharacterBehaviour::TriggerAttack() {
    if (engine::Animator* a = m_Animator.get()) a->SetTrigger(ids().attack);
}

void CharacterBehaviour::Shoot() {
    if (!m_Target) return;
    RangeWeapon* weapon = rangeWeapon.get();
    if (!weapon) {
        WarnOnce(3, "has no range weapon; its attacks fire nothing");
        return;
    }
    // Aims at where the target is now, not at the position BeginAttack stored when the attack
    // began.
    weapon->Attack(m_Target->transform()->position());
}

bool CharacterBehaviour::TargetInReachAndSight() const {
    // m_Target outlives a loss of sight while actualTarget is the latest scan, so both are needed
    // to keep from attacking a target that is only remembered.
    if (!m_Target || !actualTarget) return false;
    const Vector3 d = m_Target->transform()->position() - transform()->position();
    return engine::Vec3::SqrMagnitude(d) < attackDistance * attackDistance;
}

void CharacterBehaviour::Grunt() {
    if (kit::RandomAudioPlayer* p = gruntAudio.get()) p->PlayRandomClip();
}

void CharacterBehaviour::Spotted() {
    if (kit::RandomAudioPlayer* p = spottedAudio.get()) p->PlayRandomClip();
}

void CharacterBehaviour::PlayStep(int frontFoot) {
    // 1 is the front foot and 0 the back one; any other value plays nothing.
    kit::RandomAudioPlayer* p = frontFoot == 1 ? frontStepAudio.get() : frontFoot == 0 ? backStepAudio.get() : nullptr;
    if (p) p->PlayRandomClip();
}

void CharacterBehaviour::OnReceiveMessage(MessageType type, engine::Component*, const DamageMessage& msg) {
    if (type == MessageType::DAMAGED) ApplyDamage(msg);
    else if (type == MessageType::DEAD) Death(msg);
}

void CharacterBehaviour::ApplyDamage(DamageMessage msg) {
    if (engine::Component* damager = msg.damager.get(); damager && damager->gameObject()->name() == "Staff")
        kit::CameraShake::Shake(0.06f, 0.1f);
    // Both dots are taken before SetForward below, which changes right() and would give the
    // animator the wrong side for the hit.
    const float v = engine::Vec3::Dot(engine::Vectors::up, msg.direction);
    const float h = engine::Vec3::Dot(transform()->right(), msg.direction);
    Vector3 away = transform()->position() - msg.damageSource;
    away.y = 0;
    const Vector3 pushDirection = engine::Vec3::Normalized(away);
    // A source at the same spot, or straight above or below, leaves no level direction, so the
    // turn and the push are skipped but the hit still plays. Otherwise the character faces the
    // source and is pushed away from it.
    if (engine::Vec3::SqrMagnitude(pushDirection) > 0) {
        transform()->SetForward(-pushDirection);
        if (kit::NavigationMotor* motor = m_Controller.get()) motor->AddForce(pushDirection * k_PushStrength, false);
    }
    if (engine::Animator* a = m_Animator.get()) {
        a->SetFloat(ids().verticalHitDot, v);
        a->SetFloat(ids().horizontalHitDot, h);
        a->SetTrigger(ids().hit);
    }
    if (kit::RandomAudioPlayer* p = hitAudio.get()) p->PlayRandomClip();
}

void CharacterBehaviour::Death(DamageMessage) {
    // A second death message must not destroy things or play the sound again.
    if (m_Dead) return;
    m_Dead = true;
    if (engine::Animator* a = m_Animator.get()) {
        a->SetTrigger(ids().hit);
        a->SetTrigger(ids().thrown);
    }
    UnregisterFollower();
    if (kit::NavigationMotor* motor = m_Controller.get()) {
        // The agent is reached through the motor, so it goes first. Clearing m_Controller then
        // makes controller() return null, which the states take as a sign not to walk.
        if (engine::NavMeshAgent* agent = motor->navmeshAgent()) engine::Destroy(agent);
        engine::Destroy(motor);
        m_Controller = nullptr;
    }
    if (kit::RandomAudioPlayer* p = deathAudio.get()) p->PlayRandomClip();
    // The object outlives its motor by k_DestroyDelay, leaving time for the fall and the sound.
    engine::Destroy(gameObject(), k_DestroyDelay);
}

// Without a target the character still stops, but attackPosition keeps its old value and no sound
// plays. The turn is level, and the motor is given the same heading as the transform.
void CharacterBehaviour::BeginAttack(Vector3& attackPosition) {
    kit::NavigationMotor* motor = m_Controller.get();
    if (motor) motor->SetFollowNavmeshAgent(false);
    if (!m_Target) return;
    attackPosition = m_Target->transform()->position();
    Vector3 to = attackPosition - transform()->position();
    to.y = 0;
    if (engine::Vec3::SqrMagnitude(to) > 0) {
        transform()->SetForward(engine::Vec3::Normalized(to));
        if (motor) motor->SetForward(transform()->forward());
    }
    if (kit::RandomAudioPlayer* p = attackAudio.get()) p->PlayRandomClip();
}

// Counterpart of BeginAttack: hands the walking back to the agent.
void CharacterBehaviour::EndAttack() {
    if (kit::NavigationMotor* motor = m_Controller.get()) motor->SetFollowNavmeshAgent(true);
}

}  // namespace saltmarrow
