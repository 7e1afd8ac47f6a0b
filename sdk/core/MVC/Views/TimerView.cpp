/*
 * Update accumulates frame time and sends the step notifications; the control methods only change
 * the state it reads.
 */
#include "sdk/core/MVC/Views/TimerView.h"

#include "engine/core/Time.h"

namespace Ostrel::Core::MVC {

void TimerView::Stop() {
    active = false;
    elapsed = 0.0f;
    m_steps = 0;
}

void TimerView::Restart() {
    elapsed = 0.0f;
    m_steps = 0;
}

void TimerView::Update() {
    if (!active) return;
    elapsed += scale ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
    if (elapsed < duration) return;
    // Overshoot is dropped: with duration 1.0, reaching 1.02 restarts from 0, not 0.02.
    elapsed = 0.0f;
    ++m_steps;
    NotifySuffix("@timer.step");
    if (count > 0 && m_steps >= count) {
        NotifySuffix("@timer.complete");
        active = false;
    }
}

}  // namespace Ostrel::Core::MVC
