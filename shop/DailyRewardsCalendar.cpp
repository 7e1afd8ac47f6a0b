/*
 * Drives the daily rewards window: its day tiles, its status line and the badge shown while a
 * reward waits. Refresh is the centre: Start, a periodic Update, Open and Claim all call it, and
 * it reads the kit::DailyRewards component on the same object. Tiles are rebuilt only when the
 * waiting day or the claimed count differs from m_shownDay and m_shownClaimed, which record what
 * the tiles show. Paying a reward is left to DailyRewardClaim. The window has a back stack entry
 * while open, which Close and OnDestroy take off again.
 */
#include "shop/DailyRewardsCalendar.h"

#include "game/DataManager.h"
#include "game/analytics/WindowsAnalytics.h"
#include "shop/DailyRewardClaim.h"
#include "shop/ShopTiles.h"

#include "kit/DailyRewards.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace saltmarrow {

namespace {

// Passes over a null object or one without a Text, so an unset reference or an absent label does
// no harm.
void SetText(engine::GameObject* go, const std::string& value) {
    if (auto* text = go ? go->GetComponent<engine::ui::Text>() : nullptr) text->text = value;
}

// Calls SetActive only on a real change, since the badge comes through here on each periodic
// refresh.
void Show(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// Drops fractions of a second and lets the hours run past a day: 93784.6 gives 26:03:04.
std::string Clock(double seconds) {
    const long long s = static_cast<long long>(std::floor(seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string Money(int amount) {
    // 15000 -> "15,000": the amounts read at a glance on a small screen.
    std::string digits = std::to_string(amount < 0 ? -amount : amount);
    // Works from the right so that the positions still to come stay valid: 1234567 gets a comma at
    // 4, then at 1, giving 1,234,567. Stopping at 0 keeps a comma from leading, so 150 gets none.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    // The sign goes before the dollar: -1500 gives -$1,500.
    return (amount < 0 ? "-$" : "$") + digits;
}

}  // namespace

kit::DailyRewards* DailyRewardsCalendar::Rewards() const { return GetComponent<kit::DailyRewards>(); }

void DailyRewardsCalendar::Awake() {
    auto hook = [this](const engine::Ref<engine::GameObject>& go, void (DailyRewardsCalendar::*action)()) {
        auto* button = go ? go->GetComponent<engine::ui::Button>() : nullptr;
        if (button) button->onClick.AddListener(this, [this, action] { (this->*action)(); });
    };
    hook(openButton, &DailyRewardsCalendar::Open);
    hook(closeButton, &DailyRewardsCalendar::Close);
    // Claim returns bool and so does not fit hook's pointer to a void method; it gets a listener
    // of its own.
    if (auto* button = claimButton ? claimButton->GetComponent<engine::ui::Button>() : nullptr)
        button->onClick.AddListener(this, [this] { Claim(); });
    // Hidden directly rather than through Close, which would also move the selection and report a
    // closing to analytics.
    if (window) window->SetActive(false);
}

void DailyRewardsCalendar::Start() { Refresh(); }

void DailyRewardsCalendar::OnDestroy() {
    // The back stack's callback captures this component, so an entry left behind would call into a
    // destroyed object.
    if (window) engine::ui::BackStack::Remove(window.get());
}

void DailyRewardsCalendar::Update() {
    // Unscaled time keeps the countdown moving while game time is paused or slowed.
    m_sinceCheck += engine::Time::unscaledDeltaTime();
    if (m_sinceCheck < kClockCheckSeconds) return;
    m_sinceCheck = 0;
    Refresh();
}

void DailyRewardsCalendar::Refresh() {
    kit::DailyRewards* rewards = Rewards();
    if (!rewards) return;
    // The next day comes round on the clock alone: look again once the wait is over.
    if (rewards->availableReward == 0 && rewards->SecondsUntilNextReward() <= 0) rewards->CheckRewards();
    // The badge is kept up to date even while the window is closed; the tiles and the status line
    // are not.
    Show(badge.get(), rewards->availableReward > 0);
    if (!isOpen()) return;
    // The countdown changes all the time, so the status is updated on each pass, while the tiles
    // are instantiated anew only when they would look different.
    if (m_shownDay != availableDay() || m_shownClaimed != claimedDays()) BuildDays();
    UpdateStatus();
}

bool DailyRewardsCalendar::isOpen() const { return window && window->activeSelf(); }

int DailyRewardsCalendar::availableDay() const {
    const kit::DailyRewards* rewards = Rewards();
    return rewards ? rewards->availableReward : 0;
}

// With 7 rewards, day 3 waiting gives 2 claimed and day 1 waiting gives 0; with nothing waiting, a
// lastReward of 3 gives 3. The result is held between 0 and the list's length, so a lastReward of
// 9 would count as 7.
int DailyRewardsCalendar::claimedDays() const {
    const kit::DailyRewards* rewards = Rewards();
    if (!rewards) return 0;
    const int total = static_cast<int>(rewards->rewards.size());
    // With a reward waiting, the days before it are this round's claimed ones (none
    // once the list starts over or the streak was broken).
    const int claimed = rewards->availableReward > 0 ? rewards->availableReward - 1 : rewards->lastReward;
    return claimed < 0 ? 0 : (claimed > total ? total : claimed);
}

void DailyRewardsCalendar::Open() {
    if (!window) {
        engine::Debug::LogError("DailyRewardsCalendar: no window to open");
        return;
    }
    // Must come before Refresh, which stops after the badge while the window is inactive.
    window->SetActive(true);
    // Escape (or a gamepad's B) leaves the calendar as "Close" does.
    engine::ui::BackStack::Push(window.get(), [this] { Close(); });
    // claimedDays never gives a negative count, so -1 makes Refresh build the tiles on each
    // opening.
    m_shownDay = m_shownClaimed = -1;
    Refresh();
    // Gives keyboard and gamepad a starting point: UpdateStatus has just disabled the claim button
    // if no reward is waiting, so the close button is taken then.
    Select(availableDay() > 0 ? claimButton : closeButton);
    WindowsAnalytics::Showed(kWindowName);
}

void DailyRewardsCalendar::Close() {
    // Keeps a repeated close from moving the selection and reporting to analytics a second time.
    if (!isOpen()) return;
    window->SetActive(false);
    engine::ui::BackStack::Remove(window.get());
    Select(openButton);
    WindowsAnalytics::Closed(kWindowName);
}

bool DailyRewardsCalendar::Claim() {
    auto* claim = GetComponent<DailyRewardClaim>();
    if (!claim) {
        engine::Debug::LogError("DailyRewardsCalendar: no DailyRewardClaim beside it");
        return false;
    }
    const bool claimed = claim->ClaimPrize();
    // Runs whether or not the claim succeeded, so the window shows the component's present state
    // either way.
    Refresh();
    if (claimed) Select(closeButton);
    return claimed;
}

void DailyRewardsCalendar::BuildDays() {
    kit::DailyRewards* rewards = Rewards();
    if (!rewards || !days || !dayTemplate) {
        engine::Debug::LogError("DailyRewardsCalendar: days or dayTemplate is not set");
        return;
    }
    // Recorded up front: the loop marks the tiles from these two values, and Refresh compares
    // against them to decide on the next rebuild.
    m_shownDay = availableDay();
    m_shownClaimed = claimedDays();
    ShopTiles::Clear(days.get());
    for (int day = 1; day <= static_cast<int>(rewards->rewards.size()); ++day) {
        const kit::DailyReward& reward = rewards->rewards[static_cast<size_t>(day - 1)];
        engine::GameObject* tile = engine::Instantiate(dayTemplate.get(), transform()->position(), transform()->rotation());
        tile->transform()->SetParent(days->transform(), false);
        tile->transform()->SetLocalScale({1, 1, 1});
        tile->SetName("Day" + std::to_string(day));
        // The copy is switched on explicitly, so the template itself can stay inactive in the
        // scene.
        tile->SetActive(true);
        if (engine::GameObject* picture = ShopTiles::FindChild(tile, "Picture"))
            if (auto* image = picture->GetComponent<engine::ui::Image>())
                if (!reward.sprite.empty()) image->sprite = engine::ui::SpriteLibrary::Load(reward.sprite);
        SetText(ShopTiles::FindChild(tile, "DayText"), "Day " + std::to_string(day));
        SetText(ShopTiles::FindChild(tile, "AmountText"), Money(reward.reward));
        // Compares with DailyRewardClaim's own unit names, so a tile announces a weapon just for
        // the units that ClaimPrize treats as one.
        const bool weapon = reward.unit == DailyRewardClaim::kPistolUnit || reward.unit == DailyRewardClaim::kHandCannonUnit;
        SetText(ShopTiles::FindChild(tile, "UnitText"), weapon ? "+ " + reward.unit : "");
        // Each tile gets exactly one of the three marks. With 7 rewards and day 3 waiting, days 1
        // and 2 are Claimed, 3 is Today and 4 to 7 are Waiting. With nothing waiting m_shownDay is
        // 0, so no tile is Today.
        const bool claimed = day <= m_shownClaimed;
        const bool today = day == m_shownDay;
        Show(ShopTiles::FindChild(tile, "Claimed"), claimed);
        Show(ShopTiles::FindChild(tile, "Today"), today);
        Show(ShopTiles::FindChild(tile, "Waiting"), !claimed && !today);
    }
}

void DailyRewardsCalendar::UpdateStatus() {
    kit::DailyRewards* rewards = Rewards();
    if (!rewards) return;
    // The empty list is tested ahead of the countdown, which would otherwise announce a reward
    // that does not exist.
    const int day = rewards->availableReward;
    if (day > 0) m_status = "Day " + std::to_string(day) + "'s reward is ready!";
    else if (rewards->rewards.empty()) m_status = "No rewards today.";
    else m_status = "Next reward in " + Clock(rewards->SecondsUntilNextReward());
    SetText(statusText.get(), m_status);
    if (auto* button = claimButton ? claimButton->GetComponent<engine::ui::Button>() : nullptr)
        if (button->IsInteractable() != (day > 0)) button->SetInteractable(day > 0);
    // Read again on each pass, so a payment shows as soon as Claim calls Refresh.
    if (DataManager* store = DataManager::Instance.get()) SetText(cashValue.get(), Money(store->money()));
}

// Leaves the selection alone when no event system is current.
void DailyRewardsCalendar::Select(const engine::Ref<engine::GameObject>& target) {
    if (auto* events = engine::ui::PointerEventSystem::current()) events->SetSelectedGameObject(target.get());
}

void DailyRewardsCalendar::Reflect(engine::TypeBuilder<DailyRewardsCalendar>& t) {
    t.Field("window", &DailyRewardsCalendar::window);
    t.Field("dayTemplate", &DailyRewardsCalendar::dayTemplate);
    t.Field("days", &DailyRewardsCalendar::days);
    t.Field("openButton", &DailyRewardsCalendar::openButton);
    t.Field("claimButton", &DailyRewardsCalendar::claimButton);
    t.Field("closeButton", &DailyRewardsCalendar::closeButton);
    t.Field("statusText", &DailyRewardsCalendar::statusText);
    t.Field("cashValue", &DailyRewardsCalendar::cashValue);
    t.Field("badge", &DailyRewardsCalendar::badge);
    t.Operation("Open", &DailyRewardsCalendar::Open);
    t.Operation("Close", &DailyRewardsCalendar::Close);
    t.Operation("Claim", &DailyRewardsCalendar::Claim);
    t.Operation("Refresh", &DailyRewardsCalendar::Refresh);
    t.Operation("IsOpen", &DailyRewardsCalendar::isOpen);
    t.Operation("AvailableDay", &DailyRewardsCalendar::availableDay);
    t.Operation("ClaimedDays", &DailyRewardsCalendar::claimedDays);
    t.Operation("Status", &DailyRewardsCalendar::status);
}

}  // namespace saltmarrow
