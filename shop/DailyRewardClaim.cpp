/*
 * Pays out the daily reward waiting in the kit::DailyRewards component on the same object.
 * ClaimPrize makes sure a day can be claimed, tells the listeners, stores the day under the
 * rewards' key, pays money and any weapon into the DataManager, and then has FinishClaim complete
 * the claim.
 */
#include "shop/DailyRewardClaim.h"

#include "game/DataManager.h"
#include "game/analytics/CurrencyAnalytics.h"

#include "shop/EconomySounds.h"

#include "kit/DailyRewards.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"

namespace saltmarrow {

namespace {
// Buys the first shop item of the type; when the list has none, nothing changes.
void OwnFirstOfType(DataManager& store, ItemType type) {
    for (const ShopItemData& item : store.ShopData->avaibleItems)
        if (item.type == type) {
            store.ShopData->buyItem(item.type);
            return;
        }
}
}  // namespace

bool DailyRewardClaim::ClaimPrize() {
    auto* rewards = GetComponent<kit::DailyRewards>();
    if (!rewards) {
        engine::Debug::LogError("DailyRewardClaim: no daily rewards beside it");
        return false;
    }
    // Days count from 1, and 0 means no reward is waiting. RewardOfDay can also give null, so both
    // are checked before anything is stored or paid.
    const int day = rewards->availableReward;
    const kit::DailyReward* reward = rewards->RewardOfDay(day);
    if (day == 0 || !reward) {
        engine::Debug::LogError("Error! The player is trying to claim the same reward twice.");
        return false;
    }
    // Listeners run before the payment, so they still see the balance without this reward.
    rewards->onClaimPrize.Invoke(day);
    engine::Debug::Log("ID ", rewards->GetInstanceID(), " Reward [", day, "] Claimed!");
    engine::PlayerPrefs::SetInt(rewards->lastRewardKey(), day);

    DataManager* store = DataManager::Instance.get();
    if (!store || !store->ShopData) {
        engine::Debug::LogError("DailyRewardClaim: no data store to pay day ", day, " into");
    } else {
        // A negative amount holds back only the money; the unit below is still handled.
        if (reward->reward < 0) {
            engine::Debug::LogError("DailyRewardClaim: day ", day, " has a negative amount (", reward->reward,
                                    "); no money changes");
        } else {
            // Analytics get what AddMoney returns, not the day's configured amount.
            CurrencyAnalytics::Earn(store->AddMoney(reward->reward), "DailyReward");
        }
        if (reward->unit == kPistolUnit) OwnFirstOfType(*store, ItemType::desertEagle);
        else if (reward->unit == kHandCannonUnit) OwnFirstOfType(*store, ItemType::magnum);
        else if (reward->unit != kMoneyUnit)
            engine::Debug::LogWarning("DailyRewardClaim: day ", day, " has the unit '", reward->unit,
                                      "', which grants no item; only its amount is paid");
        // Comes after both money and weapon, so one save covers the two.
        store->Save();
    }
    rewards->FinishClaim();
    EconomySounds::Cue(EconomyCue::Reward);
    return true;
}

void DailyRewardClaim::Reflect(engine::TypeBuilder<DailyRewardClaim>& t) {
    t.Operation("ClaimPrize", &DailyRewardClaim::ClaimPrize);
}

}  // namespace saltmarrow
