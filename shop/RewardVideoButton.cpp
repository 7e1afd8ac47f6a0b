/*
 * Pays money for a rewarded video. A press either reports failure at once, when no video is ready,
 * or starts one with OnReward as its callback. OnReward then pays into the data store, raises the
 * reward cue and shows the outcome.
 */
#include "shop/RewardVideoButton.h"

#include "game/DataManager.h"
#include "game/ads/AdvertisingHelper.h"
#include "game/analytics/CurrencyAnalytics.h"
#include "shop/EconomySounds.h"
#include "shop/RewardedVideoStatement.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"


namespace saltmarrow {

namespace {
void Notice(RewardStatement statement) {
    if (RewardedVideoStatement* notice = RewardedVideoStatement::Instance()) notice->EnableRewardedStatement(statement);
}
}  // namespace

void RewardVideoButton::ShowRewardedVideo() {
    if (!AdvertisingHelper::IsRewardedReady()) {
        Notice(RewardStatement::Failed);
        return;
    }
    AdvertisingHelper::ShowRewardedVideo(Ostrel::Ads::AdBoolCallback(this, &RewardVideoButton::OnReward));
}

void RewardVideoButton::OnReward(bool earned) {
    // Removed before any early return, so every outcome drops the registration.
    AdvertisingHelper::RemoveRewardCallback(Ostrel::Ads::AdBoolCallback(this, &RewardVideoButton::OnReward));
    if (!earned) {
        Notice(RewardStatement::Failed);
        return;
    }
    DataManager* store = DataManager::Instance.get();
    if (!store) {
        engine::Debug::LogError("RewardVideoButton: no data store to pay the reward into");
        Notice(RewardStatement::Failed);
        return;
    }
    // Analytics gets what AddMoney returns rather than kReward itself.
    CurrencyAnalytics::Earn(store->AddMoney(kReward), "RewardedVideo");
    EconomySounds::Cue(EconomyCue::Reward);
    Notice(RewardStatement::Successed);
}

void RewardVideoButton::OnDestroy() {
    // A video may outlast this button; without the removal its result could call a destroyed
    // object.
    AdvertisingHelper::RemoveRewardCallback(Ostrel::Ads::AdBoolCallback(this, &RewardVideoButton::OnReward));
}

void RewardVideoButton::Reflect(engine::TypeBuilder<RewardVideoButton>& t) {
    t.Operation("ShowRewardedVideo", &RewardVideoButton::ShowRewardedVideo);
}

}  // namespace saltmarrow
