/*
 * Turns animator callbacks into application notifications. Each callback tests its own flag and
 * gives Send a fixed suffix; Send puts the `notification` prefix before it and delivers with the
 * animator as target. State info, layer and path hash are not passed on.
 */
#include "sdk/core/MVC/Views/AnimatorView.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "sdk/core/MVC/BaseApplication.h"

namespace Ostrel::Core::MVC {

void AnimatorView::Send(engine::Animator& animator, const char* suffix) {
    // Not an element: it finds the application each time, as it may outlive one.
    BaseApplication<>* application = engine::FindObjectOfType<BaseApplication<>>();
    if (!application) {
        engine::Debug::LogError("[MVC] AnimatorView cannot send \"", notification, suffix, "\": no application is loaded");
        return;
    }
    // With the prefix "door", entering a state sends "door@animator-enter". Delivery is immediate,
    // so the controllers run inside the animator's callback.
    application->Notify(notification + suffix, &animator);
}

void AnimatorView::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (enter) Send(a, "@animator-enter");
}
void AnimatorView::OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    // Off by default; when set, each update callback costs an application search and a walk of its
    // hierarchy.
    if (update) Send(a, "@animator-update");
}
void AnimatorView::OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (exit) Send(a, "@animator-exit");
}
void AnimatorView::OnStateMove(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (move) Send(a, "@animator-move");
}
void AnimatorView::OnStateIK(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (ik) Send(a, "@animator-ik");
}
void AnimatorView::OnStateMachineEnter(engine::Animator& a, int) {
    if (begin) Send(a, "@fsm-enter");
}
void AnimatorView::OnStateMachineExit(engine::Animator& a, int) {
    if (end) Send(a, "@fsm-exit");
}

}  // namespace Ostrel::Core::MVC
