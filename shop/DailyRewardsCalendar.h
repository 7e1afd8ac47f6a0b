#pragma once
// The daily rewards' calendar in the menu: one tile per day of the rewards beside
// it (picture, day, amount), the days already claimed ticked, today's framed and
// the rest waiting; a claim button while a reward is available and the time to the
// next one otherwise. The opener's badge shows while a reward waits. The clock is
// looked at once a second, so a day that comes round while the menu is open shows
// up without reopening.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}
namespace kit {
class DailyRewards;
}

namespace saltmarrow {

class DailyRewardsCalendar : public engine::Component {
public:
    static constexpr const char* kWindowName = "daily_rewards";
    static constexpr float kClockCheckSeconds = 1.0f;

    /// The window shown over the menu.
    engine::Ref<engine::GameObject> window;
    /// One day's tile: children "Picture" (image), "DayText", "AmountText" and "UnitText"
    /// (texts), "Claimed", "Today" and "Waiting" (shown by state).
    engine::Ref<engine::GameObject> dayTemplate;
    engine::Ref<engine::GameObject> days;
    engine::Ref<engine::GameObject> openButton;
    engine::Ref<engine::GameObject> claimButton;
    engine::Ref<engine::GameObject> closeButton;
    /// "Day 3's reward is ready!" or the time to the next one.
    engine::Ref<engine::GameObject> statusText;
    /// The money display inside the window.
    engine::Ref<engine::GameObject> cashValue;
    /// On the opener: shown while a reward is available.
    engine::Ref<engine::GameObject> badge;

    void Open();
    void Close();
    /// Claims today's reward; false when none is available.
    bool Claim();
    /// Reads the clock again and redraws what it changed.
    void Refresh();

    bool isOpen() const;
    int availableDay() const;
    int claimedDays() const;
    std::string status() const { return m_status; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<DailyRewardsCalendar>& t);

private:
    kit::DailyRewards* Rewards() const;
    void BuildDays();
    void UpdateStatus();
    void Select(const engine::Ref<engine::GameObject>& target);

    float m_sinceCheck = 0;
    int m_shownDay = -1;
    int m_shownClaimed = -1;
    std::string m_status;
};

}  // namespace saltmarrow
