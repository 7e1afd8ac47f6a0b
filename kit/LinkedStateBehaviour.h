#pragma once
// State behaviours that act on a component of the animator's object (an enemy's
// behaviour component, the player controller). The component links every such
// behaviour of its animator once, when it is enabled:
//
//   class EnemySMBIdle : public kit::LinkedStateBehaviour<EnemyBehaviour> {
//       void OnLinkedStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override {
//           component()->FindTarget();
//       }
//   };
//   // in EnemyBehaviour::OnEnable:
//   kit::LinkedStateBehaviour<EnemyBehaviour>::Initialise(animator, this);
//
// The linked callbacks run only while the component is alive, so a behaviour
// never calls into a destroyed one.
#include "engine/animation/Animator.h"

namespace kit {

template <typename TComponent>
class LinkedStateBehaviour : public engine::StateMachineBehaviour {
public:
    /// Links every behaviour of this kind on the animator to `component`; returns how many.
    static int Initialise(engine::Animator* animator, TComponent* component) {
        if (!animator) return 0;
        int linked = 0;
        for (LinkedStateBehaviour* b : animator->GetBehaviours<LinkedStateBehaviour>()) {
            b->m_component = component;
            b->OnStart(*animator);
            ++linked;
        }
        return linked;
    }

    TComponent* component() const { return m_component.get(); }

protected:
    /// Once, when linked.
    virtual void OnStart(engine::Animator& animator) {}
    virtual void OnLinkedStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) {}
    /// Each evaluation while the state is current and no transition runs.
    virtual void OnLinkedStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) {}
    virtual void OnLinkedStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) {}
    virtual void OnLinkedStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) {}
    virtual void OnLinkedStateMachineEnter(engine::Animator& animator, int machinePathHash) {}
    virtual void OnLinkedStateMachineExit(engine::Animator& animator, int machinePathHash) {}

private:
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& s, int l) final {
        if (component()) OnLinkedStateEnter(a, s, l);
    }
    void OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo& s, int l) final {
        if (component()) OnLinkedStateUpdate(a, s, l);
    }
    void OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo& s, int l) final {
        if (component()) OnLinkedStateExit(a, s, l);
    }
    void OnStateMove(engine::Animator& a, const engine::AnimatorStateInfo& s, int l) final {
        if (component()) OnLinkedStateMove(a, s, l);
    }
    void OnStateMachineEnter(engine::Animator& a, int hash) final {
        if (component()) OnLinkedStateMachineEnter(a, hash);
    }
    void OnStateMachineExit(engine::Animator& a, int hash) final {
        if (component()) OnLinkedStateMachineExit(a, hash);
    }

    engine::Ref<TComponent> m_component;
};

}  // namespace kit
