#pragma once
// An animator-state behaviour that reports the state callbacks as notifications
// of the application (target: the animator): "@animator-enter", "-update",
// "-exit", "-move", "-ik", and "@fsm-enter" / "@fsm-exit" for sub-state
// machines, each only when its flag is set.
#include "engine/animation/StateMachineBehaviour.h"

#include <string>

namespace Ostrel::Core::MVC {

class AnimatorView : public engine::StateMachineBehaviour {
public:
    std::string notification;
    bool enter = true;
    bool update = false;
    bool exit = true;
    bool move = false;
    bool ik = false;
    bool begin = false;
    bool end = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateIK(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateMachineEnter(engine::Animator& animator, int stateMachinePathHash) override;
    void OnStateMachineExit(engine::Animator& animator, int stateMachinePathHash) override;

    static void Reflect(engine::TypeBuilder<AnimatorView>& t) {
        t.Field("notification", &AnimatorView::notification);
        t.Field("enter", &AnimatorView::enter);
        t.Field("update", &AnimatorView::update);
        t.Field("exit", &AnimatorView::exit);
        t.Field("move", &AnimatorView::move);
        t.Field("ik", &AnimatorView::ik);
        t.Field("begin", &AnimatorView::begin);
        t.Field("end", &AnimatorView::end);
    }

private:
    void Send(engine::Animator& animator, const char* suffix);
};

}  // namespace Ostrel::Core::MVC
