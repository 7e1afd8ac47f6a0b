#pragma once
// The eight animator states every fighting character runs through, written once
// for the foot soldier, the marksman and the ally (each names them after itself:
// EnemySMBIdle, RangedSMBIdle, AlliedSMBIdle, ...). The controller asset owns the
// transitions; these call the behaviour's operations while their state plays.
#include "npc/enemy/CharacterBehaviour.h"

#include "kit/LinkedStateBehaviour.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

using CharacterState = kit::LinkedStateBehaviour<CharacterBehaviour>;

class CharacterIdleState : public CharacterState {
public:
    float minimumIdleGruntTime = 0;
    float maximumIdleGruntTime = 0;
    float remainingToNextGrunt = 0;

    void DrawGruntTime();
    static void Reflect(engine::TypeBuilder<CharacterIdleState>& t);

protected:
    void OnStart(engine::Animator&) override { DrawGruntTime(); }
    void OnLinkedStateMachineEnter(engine::Animator&, int) override { DrawGruntTime(); }
    void OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class CharacterSpottedState : public CharacterState {
protected:
    void OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info, int) override;
};

class CharacterPursuitState : public CharacterState {
protected:
    void OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class CharacterAttackState : public CharacterState {
public:
    engine::Vector3 m_AttackPosition{0, 0, 0};
    static void Reflect(engine::TypeBuilder<CharacterAttackState>& t);

protected:
    void OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnLinkedStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class CharacterCooldownState : public CharacterState {
protected:
    void OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class CharacterHitState : public CharacterState {
protected:
    void OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnLinkedStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class CharacterFallState : public CharacterState {
protected:
    void OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnLinkedStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class CharacterReturnState : public CharacterState {
protected:
    void OnLinkedStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

/// Registers the eight states under `prefix` + "SMBIdle", ... ("Enemy", "Ranged", "Allied").
void RegisterCharacterStates(const std::string& prefix);

}  // namespace saltmarrow
