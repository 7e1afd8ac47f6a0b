#pragma once
// Counts time while `active`: each time `elapsed` reaches `duration` it starts
// again and sends "@timer.step"; after `count` steps (0 = without end) it also
// sends "@timer.complete" and stops.
#include "sdk/core/MVC/NotificationView.h"

namespace Ostrel::Core::MVC {

class TimerView : public NotificationView<> {
public:
    bool active = true;
    bool scale = true;  // game time; false counts real time
    float elapsed = 0.0f;
    float duration = 1.0f;
    int count = 1;

    void Play() { active = true; }
    void Stop();
    void Restart();
    int steps() const { return m_steps; }

    void Update() override;

    static void Reflect(engine::TypeBuilder<TimerView>& t) {
        t.Inherit<NotificationView<>>();
        t.Field("active", &TimerView::active);
        t.Field("scale", &TimerView::scale);
        t.Field("duration", &TimerView::duration);
        t.Field("count", &TimerView::count);
        t.Operation("Play", &TimerView::Play);
        t.Operation("Stop", &TimerView::Stop);
        t.Operation("Restart", &TimerView::Restart);
    }

private:
    int m_steps = 0;
};

}  // namespace Ostrel::Core::MVC
