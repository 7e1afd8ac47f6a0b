/*
 * Drives a CharacterBehaviour from its animator: while a state plays, its callbacks look for a
 * target and choose between pursuit, attack and going home. The updates here call FindTarget
 * before they read target(), since that call may take up, switch or drop it. The states do not
 * switch to one another directly; they set flags and triggers through the behaviour, and the
 * controller's transitions respond. Attack, hit and fall have no update and do their work on entry
 * and exit.
 */
#include "npc/enemy/CharacterStates.h"

#include "kit/NavigationMotor.h"

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

using engine::Vector3;

void CharacterIdleState::DrawGruntTime() {
    // Reversed settings are mended by lowering the minimum: 8 and 5 become 5 and 5, a grunt every
    // 5 s. The field itself is changed, so later draws use the mended value.
    if (minimumIdleGruntTime > maximumIdleGruntTime) minimumIdleGruntTime = maximumIdleGruntTime;
    remainingToNextGrunt = engine::Random::Range(minimumIdleGruntTime, maximumIdleGruntTime);
}

void CharacterIdleState::OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    remainingToNextGrunt -= engine::Time::deltaTime();
    if (remainingToNextGrunt < 0) {
        DrawGruntTime();
        component()->Grunt();
    }
    component()->FindTarget();
    // Read after the look above, so a target seen in this frame starts the pursuit in this frame.
    if (component()->target()) component()->StartPursuit();
}

void CharacterIdleState::Reflect(engine::TypeBuilder<CharacterIdleState>& t) {
    t.Field("minimumIdleGruntTime", &CharacterIdleState::minimumIdleGruntTime);
    t.Field("maximumIdleGruntTime", &CharacterIdleState::maximumIdleGruntTime);
    t.Field("remainingToNextGrunt", &CharacterIdleState::remainingToNextGrunt);
}

void CharacterSpottedState::OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    component()->Spotted();
}

void CharacterSpottedState::OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info, int) {
    CharacterBehaviour* c = component();
    c->FindTarget();
    if (!c->target()) {
        c->StopPursuit();
        return;
    }
    engine::Transform* self = c->transform();
    Vector3 d = c->target()->transform()->position() - self->position();
    // Removes the part of the direction along the character's own up axis, so it turns without
    // tipping towards a higher or lower target.
    d -= self->up() * engine::Vec3::Dot(d, self->up());
    d = engine::Vec3::Normalized(d);
    if (engine::Vec3::SqrMagnitude(d) == 0) return;
    // The turn completes as the state's time reaches 1; the clamp holds it there, because
    // normalizedTime goes on growing past 1.
    const Vector3 f = engine::Vec3::Lerp(self->forward(), d, std::clamp(info.normalizedTime, 0.0f, 1.0f));
    // Opposite directions cancel out halfway: a forward of +z blended with -z at 0.5 is zero,
    // which is no heading, so the old one stays for that frame.
    if (engine::Vec3::SqrMagnitude(f) > 1e-8f) self->SetForward(f);
}

void CharacterPursuitState::OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    CharacterBehaviour* c = component();
    c->FindTarget();
    kit::NavigationMotor* motor = c->controller();
    // A partial path is still followed here; only an invalid one ends the pursuit. The motor is
    // also null once the character has died.
    if (!motor || motor->pathStatus() == engine::NavMeshPathStatus::PathInvalid || !c->target()) {
        c->StopPursuit();
        return;
    }
    c->RequestTargetPosition();
    // Tested before the ring place is looked at, so a pursuer without a place still attacks when
    // it is close enough.
    if (c->TargetInReachAndSight()) {
        c->TriggerAttack();
        return;
    }
    const auto& follower = c->followerData();
    kit::TargetDistributor* distributor = follower ? follower->distributor.get() : nullptr;
    if (!follower || !distributor) {
        c->StopPursuit();
        return;
    }
    const Vector3 targetPosition = c->target()->transform()->position();
    const float ring = c->attackDistance * CharacterBehaviour::k_PursuitRing;
    if (follower->assignedSlot == -1) {
        // Every place round the target is taken: wait outside the ring, still in pursuit, for one to come free
        // (giving up and spotting the target again every frame would re-plan the path each time).
        Vector3 fromTarget = c->transform()->position() - targetPosition;
        fromTarget.y = 0;
        const float distance = engine::Vec3::Magnitude(fromTarget);
        const float waiting = ring * CharacterBehaviour::k_WaitingRing;
        // With attackDistance 30 the ring is 27 and the waiting distance 54. From 100 units away
        // the goal is 54 units from the target on the character's own side; at 40 units it stays
        // where it is. The division is only reached with distance above waiting.
        motor->SetTarget(distance > waiting ? targetPosition + fromTarget * (waiting / distance) : c->transform()->position());
        return;
    }
    // Each slot has its own direction from the target, which spreads the pursuers round the ring.
    motor->SetTarget(targetPosition + distributor->GetDirection(follower->assignedSlot) * ring);
}

void CharacterAttackState::OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    component()->BeginAttack(m_AttackPosition);
}

void CharacterAttackState::OnLinkedStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    component()->EndAttack();
}

void CharacterAttackState::Reflect(engine::TypeBuilder<CharacterAttackState>& t) {
    t.Field("m_AttackPosition", &CharacterAttackState::m_AttackPosition);
}

void CharacterCooldownState::OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    CharacterBehaviour* c = component();
    c->FindTarget();
    kit::NavigationMotor* motor = c->controller();
    const engine::NavMeshPathStatus status = motor ? motor->pathStatus() : engine::NavMeshPathStatus::PathInvalid;
    // Stricter than the pursuit state: a partial path ends the pursuit here too, and a missing
    // motor counts as an invalid path.
    if (status != engine::NavMeshPathStatus::PathComplete || !c->target()) {
        c->StopPursuit();
        return;
    }
    c->RequestTargetPosition();
    if (c->TargetInReachAndSight()) c->TriggerAttack();
}

void CharacterHitState::OnLinkedStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    // A trigger stays set until a transition uses it, so an attack asked for just before the hit
    // would otherwise start after it.
    a.ResetTrigger(CharacterBehaviour::ids().attack);
}

void CharacterHitState::OnLinkedStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    // Ends the push that ApplyDamage gave the motor, so it does not last beyond the hit.
    if (kit::NavigationMotor* motor = component()->controller()) motor->ClearForce();
}

void CharacterFallState::OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    if (kit::NavigationMotor* motor = component()->controller()) motor->AddForce(Vector3(0, 0, 0), true);
}

void CharacterFallState::OnLinkedStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    // Clears the force set on entry, so that the fall leaves none on the motor.
    if (kit::NavigationMotor* motor = component()->controller()) motor->ClearForce();
}

void CharacterReturnState::OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    component()->WalkBackToBase();
}

void CharacterReturnState::OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    CharacterBehaviour* c = component();
    c->FindTarget();
    if (c->target()) c->StartPursuit();
    else c->WalkBackToBase();
}

// The names must match those the controller asset uses: "Enemy" gives "EnemySMBIdle".
void RegisterCharacterStates(const std::string& prefix) {
    auto& r = engine::StateBehaviourRegistry::Instance();
    r.Register<CharacterIdleState>(prefix + "SMBIdle");
    r.Register<CharacterSpottedState>(prefix + "SMBSpotted");
    r.Register<CharacterPursuitState>(prefix + "SMBPursuit");
    r.Register<CharacterAttackState>(prefix + "SMBAttack");
    r.Register<CharacterCooldownState>(prefix + "SMBCooldown");
    r.Register<CharacterHitState>(prefix + "SMBHit");
    r.Register<CharacterFallState>(prefix + "SMBFall");
    r.Register<CharacterReturnState>(prefix + "SMBReturn");
}

}  // namespace saltmarrow
